#pragma once
// JSON reading and writing on nlohmann-json, with the conversions each type declares (ADL to_json /
// from_json, or nlohmann's NLOHMANN_DEFINE_TYPE_* macros).
//
// Two ways to read a record:
// - Tolerant, as the content's plain records expect (the engine's JSON reader of the original platform):
//   a missing member keeps its default, an unknown member is ignored, and a member of the wrong type keeps
//   its default with a warning in the debug log naming its path. Declare the record with
//       ENGINE_JSON_RECORD(ImageFile, pathType, fullPath, name, scale)
//   or write from_json with JsonField(j, "name", target) per member.
// - Strict: NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE (every member required) or a hand-written from_json with
//   j.at(...). Any problem fails the whole read.
//
// Every text is parsed with ParseJson, which refuses nesting deeper than kJsonMaxDepth before any tree is
// built: copying, comparing and dumping a tree recurse once per level, so a hostile file nested 10,000
// levels would otherwise exhaust the stack.
//
// Integers are read with JsonGet (JsonField and the records use it): a member must be a whole number that
// fits its type, so 3.7, 1e30 or 2^40 for an int is an error at its path instead of a silent 3, UB or 0.
//
// ReadJson never throws. Its error names the member path and the reason, as nlohmann words it with
// JSON_DIAGNOSTICS (the build defines it), for example
//   "[json.exception.type_error.302] (/_values/2) type must be number, but is string"
//   "[json.exception.out_of_range.403] (/groups/0) key 'id' not found"   (no path for the root object)
//   "[json.exception.parse_error.101] parse error at line 1, column 18: ... (byte 18)"
// GCC 12 reports a false -Warray-bounds inside nlohmann's parent tracking (JSON_DIAGNOSTICS) at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
#include <nlohmann/json.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

using Json = nlohmann::json;

template <class T>
class JsonResult {
 public:
  static JsonResult Success(T value) {
    JsonResult r;
    r.value_.emplace(std::move(value));
    return r;
  }
  static JsonResult Failure(std::string error) {
    JsonResult r;
    r.error_ = std::move(error);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Asking a failed result for its value is a programming error: it throws std::logic_error with the error.
  const T& value() const& {
    if (!value_) throw std::logic_error("JsonResult has no value: " + error_);
    return *value_;
  }
  T& value() & {
    if (!value_) throw std::logic_error("JsonResult has no value: " + error_);
    return *value_;
  }
  T value() && {
    if (!value_) throw std::logic_error("JsonResult has no value: " + error_);
    return std::move(*value_);
  }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
  const std::string& error() const { return error_; }  // empty on success

 private:
  std::optional<T> value_;
  std::string error_;
};

// Deepest nesting of arrays and objects any JSON the module reads may have; real content needs about 6.
inline constexpr int kJsonMaxDepth = 64;

// Json::parse with the depth limit: throws Json::parse_error for bad text as Json::parse does, and
// Json::out_of_range (id 409) for text nested deeper than kJsonMaxDepth.
Json ParseJson(std::string_view text);
// Whether the text is valid JSON within the depth limit; the reason otherwise.
bool AcceptJson(std::string_view text, std::string* error = nullptr);

namespace detail {
std::string JsonErrorText(const std::exception& e);
void JsonFieldSkipped(std::string_view name, const std::exception& e);
[[noreturn]] void JsonNumberError(const Json& j, const std::string& why, bool range);

// std::vector of anything but bool (whose elements are no references).
template <class T>
struct IsJsonVector : std::false_type {};
template <class U, class A>
struct IsJsonVector<std::vector<U, A>> : std::bool_constant<!std::is_same_v<U, bool>> {};

template <class T>
T JsonInteger(const Json& j) {
  using L = std::numeric_limits<T>;
  const auto range = [] { return "[" + std::to_string(L::min()) + ", " + std::to_string(L::max()) + "]"; };
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(L::max()))
      JsonNumberError(j, std::to_string(v) + " is out of range " + range(), true);
    return static_cast<T>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0) JsonNumberError(j, std::to_string(v) + " is out of range " + range(), true);
      if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max()))
        JsonNumberError(j, std::to_string(v) + " is out of range " + range(), true);
    } else {
      if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max()))
        JsonNumberError(j, std::to_string(v) + " is out of range " + range(), true);
    }
    return static_cast<T>(v);
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) JsonNumberError(j, j.dump() + " is not a whole number", false);
    // The bounds as doubles: max() of a 64-bit type rounds up to 2^63 (or 2^64), which is already outside.
    const double lo = static_cast<double>(L::min()), hi = static_cast<double>(L::max());
    if (d < lo || d >= hi + (sizeof(T) < 8 ? 1.0 : 0.0))
      JsonNumberError(j, j.dump() + " is out of range " + range(), true);
    return static_cast<T>(d);
  }
  throw Json::type_error::create(302, std::string("type must be number, but is ") + j.type_name(), &j);
}
}  // namespace detail

// j.get<T>() for what the content holds, with integers (and enums read as integers, and vectors of either)
// required to be whole and in the range of T.
template <class T>
T JsonGet(const Json& j) {
  if constexpr (std::is_same_v<T, bool>) {
    return j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    return detail::JsonInteger<T>(j);
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_number()) return static_cast<T>(detail::JsonInteger<std::underlying_type_t<T>>(j));
    return j.get<T>();
  } else if constexpr (detail::IsJsonVector<T>::value) {
    if (!j.is_array())
      throw Json::type_error::create(302, std::string("type must be array, but is ") + j.type_name(), &j);
    T out;
    out.reserve(j.size());
    for (const Json& e : j) out.push_back(JsonGet<typename T::value_type>(e));
    return out;
  } else {
    return j.get<T>();
  }
}

template <class T>
JsonResult<T> ReadJson(std::string_view text) {
  try {
    Json j = ParseJson(text);
    if constexpr (std::is_same_v<T, Json>) return JsonResult<T>::Success(std::move(j));
    else return JsonResult<T>::Success(JsonGet<T>(j));
  } catch (const std::exception& e) {
    return JsonResult<T>::Failure(detail::JsonErrorText(e));
  } catch (...) {
    return JsonResult<T>::Failure("unknown error while reading JSON");
  }
}

// Compact by default; `indent` >= 0 pretty-prints. Invalid UTF-8 in strings is replaced, never thrown.
template <class T>
std::string WriteJson(const T& value, int indent = -1) {
  return Json(value).dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Assigns member `name` of object `j` to `target` when it is present and converts; returns whether it did.
// Absent (or `j` not an object): target untouched, silently. Present but of the wrong type: target
// untouched and a warning naming the member's path is logged.
template <class T>
bool JsonField(const Json& j, std::string_view name, T& target) {
  if (!j.is_object()) return false;
  const auto it = j.find(name);
  if (it == j.end()) return false;
  try {
    T value = JsonGet<T>(*it);
    target = std::move(value);
    return true;
  } catch (const std::exception& e) {
    detail::JsonFieldSkipped(name, e);
    return false;
  }
}

// A tolerant record is read from an object only: any other value is a type error at its path.
void RequireJsonObject(const Json& j);

}  // namespace engine

#define ENGINE_JSON_FIELD_FROM(member) ::engine::JsonField(nlohmann_json_j, #member, nlohmann_json_t.member);

// Tolerant from_json and plain to_json for a record, at the record's namespace scope.
#define ENGINE_JSON_RECORD(Type, ...)                                                            \
  [[maybe_unused]] inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                    \
  }                                                                                              \
  [[maybe_unused]] inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) { \
    ::engine::RequireJsonObject(nlohmann_json_j);                                                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FIELD_FROM, __VA_ARGS__))              \
  }
