/*
 * Parses and checks JSON text in two passes: a SAX pass counts nesting and builds nothing, and
 * only text within the limit reaches nlohmann's own parser. ParseJson throws on a failure, while
 * AcceptJson turns the reason into text for its caller. The remaining functions raise or word the
 * errors for the templates in the header, where a skipped field ends as a log warning and other
 * errors travel as exceptions.
 */
#include "engine/util/Json.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// A SAX pass that only counts nesting; it stops at the first level past the limit, before a tree exists.
struct DepthCheck {
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  int depth = 0;
  bool tooDeep = false;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(number_integer_t) { return true; }
  bool number_unsigned(number_unsigned_t) { return true; }
  bool number_float(number_float_t, const string_t&) { return true; }
  bool string(string_t&) { return true; }
  bool binary(binary_t&) { return true; }
  bool key(string_t&) { return true; }
  bool start_object(std::size_t) { return Enter(); }
  bool end_object() { return --depth, true; }
  bool start_array(std::size_t) { return Enter(); }
  bool end_array() { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Counts the level being opened and returns false past the limit, which makes the parser stop at
  // once. With a limit of 64, the 64th open level passes and the 65th sets tooDeep.
  bool Enter() {
    if (++depth <= kJsonMaxDepth) return true;
    tooDeep = true;
    return false;
  }
};

bool TooDeep(std::string_view text) {
  DepthCheck check;
  // The result is ignored: malformed text that ends the pass within the limit leaves tooDeep
  // false, so the real parse can then report the syntax error.
  Json::sax_parse(text.begin(), text.end(), &check);
  return check.tooDeep;
}

Json::out_of_range DepthError() {
  return Json::out_of_range::create(
      409, "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels of arrays and objects",
      static_cast<const Json*>(nullptr));
}

}  // namespace

Json ParseJson(std::string_view text) {
  if (TooDeep(text)) throw DepthError();
  return Json::parse(text);
}

bool AcceptJson(std::string_view text, std::string* error) {
  if (TooDeep(text)) {
    if (error) *error = DepthError().what();
    return false;
  }
  // Valid text is settled without building a tree; only rejected text is parsed again, for the
  // reason.
  if (Json::accept(text)) return true;
  try {
    const Json reason = Json::parse(text);  // throws the reason
    return !reason.is_discarded();
  } catch (const std::exception& e) {
    if (error) *error = detail::JsonErrorText(e);
    return false;
  }
}

namespace detail {

std::string JsonErrorText(const std::exception& e) {
  std::string text = e.what();
  // nlohmann gives line and column; the byte offset is what a caller can index the text with.
  if (const auto* parse = dynamic_cast<const Json::parse_error*>(&e))
    text += " (byte " + std::to_string(parse->byte) + ")";
  return text;
}

void JsonNumberError(const Json& j, const std::string& why, bool range) {
  if (range) throw Json::out_of_range::create(406, why, &j);
  throw Json::type_error::create(302, why, &j);
}

void JsonFieldSkipped(std::string_view name, const std::exception& e) {
  Debug::LogWarning("JSON member '" + std::string(name) + "' kept its default: " + JsonErrorText(e));
}

}  // namespace detail

void RequireJsonObject(const Json& j) {
  if (!j.is_object())
    throw Json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
}

}  // namespace engine
