#pragma once
// Text formatting as the content expects it: .NET composite formatting ("{0}", "{1,-6:N2}", "{{"), the
// standard and simple custom numeric formats, and the default ToString() texts, with the invariant culture
// (".", ",", "-", "NaN", "Infinity", percent as "12.50 %").
//
// Numbers follow the Mono runtime:
// - A double is first reduced to 15 significant digits, a float to 7 (more only when G or E asks for more),
//   so 0.1 + 0.2 prints "0.3" and 2f / 3f * 100f prints "66.66667". Integers are exact.
// - Rounding to the digits a format keeps is half away from zero on those decimal digits: 2.5 "F0" is "3",
//   -2.5 "F0" is "-3", 1.005 "F2" is "1.01" (1.00500000000000 after the first step), 0.125 "N2" is "0.13".
// - A value that rounds to zero prints no minus sign ("-0.001" "F2" is "0.00").
//
// Standard formats, a letter with an optional precision 0..99, case-insensitive:
//   N  grouped fixed point, default 2    F  fixed point, default 2    P  value x 100 + " %", default 2
//   D  integers only, zero-padded        X  integers only, hex (two's complement of the argument's width)
//   E  "1.234560E+003", default 6        G  general: shortest of fixed / "1E-05" within the precision
// An empty format is G. Any other letter-plus-digits format is rejected with FormatError.
// Custom formats: digit placeholders '0' and '#', the first '.', ',' for grouping (or, right before the
// point or the end, scaling by 1000), '%', quoted literals and '\' escapes; other characters are copied.
// Sections (';') and exponents ("0.0E+0") are rejected with FormatError.
//
// Strings, chars and bools ignore the format (as .NET does). Enums: see ENGINE_ENUM_NAMES below.
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Thrown for a bad composite format (unbalanced brace, bad item, index out of range) or a format string
// that does not apply to its value.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Enumerator names ----------------------------------------------------------------------------------
//
// Give an enum its names once, at namespace scope right after it (for an enum nested in a class: after the
// class, naming it `Outer::Kind`):
//
//   enum class TrackType { Sound, Sfx, Music };
//   ENGINE_ENUM_NAMES(TrackType, "Sound", "Sfx", "Music")             // values 0, 1, 2, ...
//
//   enum class MuteState { None = 0, MuteSound = 1, MuteSfx = 2, MuteMusic = 4 };
//   ENGINE_ENUM_ENTRIES(MuteState, {MuteState::None, "None"}, {MuteState::MuteSound, "MuteSound"}, ...)
//
// Then EnumName(TrackType::Sfx) is "Sfx", EnumParse<TrackType>("Sfx") is TrackType::Sfx (names are
// case-sensitive, as Enum.Parse), and ToString / Format print the name. A value without a name, or an enum
// without a table, prints its number. Format "D" prints the number, "X" its hex digits.

struct EnumEntry {
  long long value;
  std::string_view name;

  constexpr EnumEntry(long long v, std::string_view n) : value(v), name(n) {}
  template <class E>
    requires std::is_enum_v<E>
  constexpr EnumEntry(E v, std::string_view n) : value(static_cast<long long>(v)), name(n) {}
};

namespace detail {
template <std::size_t N>
constexpr std::array<EnumEntry, N> SequentialEnumTable(const std::string_view (&names)[N]) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<EnumEntry, N>{EnumEntry(static_cast<long long>(I), names[I])...};
  }(std::make_index_sequence<N>{});
}
}  // namespace detail

// The table is found by argument-dependent lookup of EngineEnumTable(E), which the macros define.
#define ENGINE_ENUM_NAMES(E, ...)                                                             \
  [[maybe_unused]] inline std::span<const ::engine::EnumEntry> EngineEnumTable(E) {           \
    static constexpr std::string_view kEngineEnumNames[] = {__VA_ARGS__};                     \
    static constexpr auto kEngineEnumTable = ::engine::detail::SequentialEnumTable(kEngineEnumNames); \
    return kEngineEnumTable;                                                                  \
  }
#define ENGINE_ENUM_ENTRIES(E, ...)                                                 \
  [[maybe_unused]] inline std::span<const ::engine::EnumEntry> EngineEnumTable(E) { \
    static constexpr ::engine::EnumEntry kEngineEnumTable[] = {__VA_ARGS__};        \
    return kEngineEnumTable;                                                        \
  }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EngineEnumTable(e) } -> std::convertible_to<std::span<const EnumEntry>>;
};

// The name of `value`, or an empty view when it has none.
template <NamedEnum E>
std::string_view EnumName(E value) {
  for (const EnumEntry& entry : EngineEnumTable(value)) {
    if (entry.value == static_cast<long long>(value)) return entry.name;
  }
  return {};
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name) {
  for (const EnumEntry& entry : EngineEnumTable(E{})) {
    if (entry.name == name) return static_cast<E>(entry.value);
  }
  return std::nullopt;
}

// ---- Arguments -----------------------------------------------------------------------------------------

template <class T>
concept FormatCharType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                         std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// One argument of Format: a number, a bool, a char, text (viewed, not copied: it lives for one call) or an
// enum value.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, Text, Enum };

  template <std::integral T>
    requires(!std::same_as<T, bool> && !FormatCharType<T>)
  FormatArg(T v) : width_(static_cast<int>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      i_ = v;
    } else {
      kind_ = Kind::Unsigned;
      u_ = v;
    }
  }
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
  FormatArg(char v) : kind_(Kind::Char), c_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? std::string_view(v) : std::string_view()) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  template <class E>
    requires std::is_enum_v<E>
  FormatArg(E v) : kind_(Kind::Enum), width_(static_cast<int>(sizeof(E) * 8)) {
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
      i_ = static_cast<long long>(v);
    } else {
      u_ = static_cast<unsigned long long>(v);
      unsignedEnum_ = true;
    }
    if constexpr (NamedEnum<E>) enumName_ = EnumName(v);
  }

  Kind kind() const { return kind_; }
  long long asSigned() const { return i_; }
  unsigned long long asUnsigned() const { return u_; }
  double asDouble() const { return d_; }
  bool asBool() const { return b_; }
  char asChar() const { return c_; }
  std::string_view text() const { return text_; }
  int width() const { return width_; }  // bits of an integer or enum argument
  bool unsignedEnum() const { return unsignedEnum_; }
  std::string_view enumName() const { return enumName_; }  // empty when the value has no name

 private:
  Kind kind_ = Kind::Signed;
  int width_ = 0;
  long long i_ = 0;
  unsigned long long u_ = 0;
  double d_ = 0;
  bool b_ = false;
  char c_ = 0;
  bool unsignedEnum_ = false;
  std::string_view text_;
  std::string_view enumName_;
};

// ---- Formatting ----------------------------------------------------------------------------------------

// One value with one format string ("N2", "0.0", "" ...), as value.ToString(format).
std::string FormatValue(const FormatArg& arg, std::string_view format);

// Composite formatting over a list of arguments, as string.Format.
std::string FormatArgs(std::string_view composite, std::span<const FormatArg> args);

template <class... Args>
  requires(std::constructible_from<FormatArg, const Args&> && ...)
std::string Format(std::string_view composite, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(composite, list);
}

// value.ToString() and value.ToString(format): floats in their 7-digit general form ("66.66667"), doubles in
// their 15-digit one, bools as "True" / "False", enums by name.
template <class T>
  requires std::constructible_from<FormatArg, const T&>
std::string ToString(const T& value, std::string_view format = {}) {
  return FormatValue(FormatArg(value), format);
}

}  // namespace engine
