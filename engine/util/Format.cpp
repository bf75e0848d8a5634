/*
 * Formats values by .NET-style format strings and fills composite strings such as "{0,5:F2}".
 * FormatArgs parses the items and passes each argument to FormatValue, which picks a route by
 * kind. Numbers mostly become a Decimal, a digit string with a point position, so scaling moves
 * the point and rounding works on decimal digits; FormatDecimal then chooses a standard formatter
 * or Custom. D and X work on the integer itself. Errors are thrown as FormatError, and FormatArgs
 * adds the position within the composite string.
 */
#include "engine/util/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kDoubleDigits = 15;  // Mono's default precision for double
constexpr int kFloatDigits = 7;    // and for float

// |value| = 0.d1 d2 d3 ... x 10^point. No leading zeros, trailing zeros trimmed; no digits means zero.
struct Decimal {
  // 123.45 is "12345" with point 3; 0.05 is "5" with point -1.
  std::string digits;
  int point = 0;
  bool negative = false;

  bool IsZero() const { return digits.empty(); }
};

void TrimZeros(Decimal& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  // Zero has a single form, no digits and point 0, which IsZero and the formatters count on.
  if (n.digits.empty()) n.point = 0;
}

// Keeps the first `count` significant digits, rounding half away from zero on the decimal digits.
void RoundDigits(Decimal& n, int count) {
  if (count >= static_cast<int>(n.digits.size())) return;
  // The value is below a tenth of the last kept place, so it rounds to zero: 0.04 with no decimals
  // has point -1, hence count -1.
  if (count < 0) {
    n.digits.clear();
    n.point = 0;
    return;
  }
  // A count of 0 is valid and looks at the first digit: 0.6 with no decimals drops the '6',
  // carries, and becomes "1" with point 1.
  const bool up = n.digits[static_cast<std::size_t>(count)] >= '5';
  n.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    // The carry runs left through nines. 9.96 cut to two digits goes from "99" to "00", then "100"
    // with point 2, which is trimmed to "1", meaning 10.
    int i = count - 1;
    while (i >= 0 && n.digits[static_cast<std::size_t>(i)] == '9') n.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      n.digits.insert(n.digits.begin(), '1');
      ++n.point;
    } else {
      ++n.digits[static_cast<std::size_t>(i)];
    }
  }
  TrimZeros(n);
}

Decimal FromMagnitude(unsigned long long magnitude, bool negative) {
  Decimal n;
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
  n.digits.assign(buf, end);
  // The point is taken before trimming, so 1200 becomes "12" with point 4 and keeps its size.
  n.point = static_cast<int>(n.digits.size());
  n.negative = negative;
  if (magnitude == 0) n.digits.clear();
  TrimZeros(n);
  return n;
}

// How many significant digits a double keeps before the format rounds it, as Mono decides: the type's
// default, or up to two more when G or E asks for more.
int InitialDigits(int typeDigits, char spec, int precision) {
  // Below the type's default the full default is kept, and the formatter does the final rounding.
  if (precision < typeDigits) return typeDigits;
  if (spec == 'G') return std::min(typeDigits + 2, precision);
  // The extra one is the digit before the point: E7 on a float needs 8 digits.
  if (spec == 'E') return std::min(typeDigits + 2, precision + 1);
  return typeDigits;
}

// A finite double as 17 correctly rounded digits, then reduced to `keep` digits.
Decimal FromDouble(double v, int keep) {
  Decimal n;
  n.negative = std::signbit(v);
  // Negative zero keeps its flag here, but Sign prints no minus for a zero.
  if (v == 0) return n;
  char buf[64];
  // Sixteen decimals give 17 digits. 0.1 comes out as 1.0000000000000001e-01, and reducing it to
  // 15 digits leaves "1", which hides the binary remainder.
  const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16).ptr;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));  // d.dddddddddddddddde[+-]XX
  const std::size_t e = text.find('e');
  n.digits.push_back(text[0]);
  n.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  // Scientific form has one digit before the point and Decimal has none, hence the one.
  n.point = exponent + 1;
  TrimZeros(n);
  RoundDigits(n, keep);
  return n;
}

std::string IntegerDigits(const Decimal& n) {
  // Below one there are no integer digits; the caller decides whether to print a "0".
  if (n.point <= 0) return {};
  std::string s = n.digits.substr(0, std::min<std::size_t>(n.digits.size(), static_cast<std::size_t>(n.point)));
  s.resize(static_cast<std::size_t>(n.point), '0');
  return s;
}

std::string FractionDigits(const Decimal& n, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    // A negative index is a zero between the point and the first digit: "5" with point -1 and
    // count 3 gives "050".
    const int index = n.point + i;
    s.push_back(index >= 0 && index < static_cast<int>(n.digits.size()) ? n.digits[static_cast<std::size_t>(index)]
                                                                          : '0');
  }
  return s;
}

std::string Grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: in "1234567" commas go in with 6 and 3 left, giving
    // "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Call this after rounding, so that -0.001 with two decimals prints "0.00" without a minus.
std::string Sign(const Decimal& n) { return n.negative && !n.IsZero() ? "-" : ""; }

std::string Fixed(Decimal n, int decimals, bool grouped) {
  // Decimals become significant digits by adding the point: 1234.565 with two decimals keeps 4 + 2
  // digits and ends as 1234.57.
  RoundDigits(n, n.point + decimals);
  std::string whole = IntegerDigits(n);
  if (whole.empty()) whole = "0";
  std::string out = Sign(n) + (grouped ? Grouped(whole) : whole);
  if (decimals > 0) out += "." + FractionDigits(n, decimals);
  return out;
}

std::string ExponentText(int exponent, int minDigits, char letter) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

std::string Exponential(Decimal n, int decimals, char letter) {
  // One digit goes before the point, so 1234.5 with two decimals keeps "123" and prints
  // "1.23E+003".
  RoundDigits(n, decimals + 1);
  std::string out = Sign(n);
  out.push_back(n.IsZero() ? '0' : n.digits[0]);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i)
      out.push_back(i < static_cast<int>(n.digits.size()) ? n.digits[static_cast<std::size_t>(i)] : '0');
  }
  return out + ExponentText(n.IsZero() ? 0 : n.point - 1, 3, letter);
}

std::string General(Decimal n, int precision, char letter) {
  RoundDigits(n, precision);
  if (n.IsZero()) return "0";
  const int exponent = n.point - 1;
  const int count = static_cast<int>(n.digits.size());
  std::string out = Sign(n);
  // The exponent is tested after rounding. 0.0001 stays plain and 0.00001 turns into "1E-05";
  // 123456 at precision 3 has exponent 5 and turns into "1.23E+05".
  if (exponent > -5 && exponent < precision) {
    // Three places for the point: before the digits (0.05), after them with zeros filled in
    // (1200), or among them (12.5).
    if (n.point <= 0) {
      out += "0." + std::string(static_cast<std::size_t>(-n.point), '0') + n.digits;
    } else if (n.point >= count) {
      out += n.digits + std::string(static_cast<std::size_t>(n.point - count), '0');
    } else {
      out += n.digits.substr(0, static_cast<std::size_t>(n.point)) + "." + n.digits.substr(static_cast<std::size_t>(n.point));
    }
    return out;
  }
  out.push_back(n.digits[0]);
  if (count > 1) out += "." + n.digits.substr(1);
  return out + ExponentText(exponent, 2, letter);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct Standard {
  char spec;      // upper case
  char letter;    // as written, for the case of "E" and "X"
  int precision;  // -1 when absent
};

// A letter with up to two digits is a standard format; anything else is custom.
std::optional<Standard> ParseStandard(std::string_view format) {
  if (format.empty()) return Standard{'G', 'G', -1};
  if (!IsLetter(format[0])) return std::nullopt;
  if (!std::all_of(format.begin() + 1, format.end(), IsDigit)) return std::nullopt;
  // A letter with three or more digits is an error and does not fall back to a custom format; the
  // same goes for an unknown letter below.
  if (format.size() > 3) throw FormatError("format \"" + std::string(format) + "\": precision must be 0 to 99");
  int precision = -1;
  if (format.size() > 1) std::from_chars(format.data() + 1, format.data() + format.size(), precision);
  const char spec = Upper(format[0]);
  if (std::string_view("NFDGPEX").find(spec) == std::string_view::npos)
    throw FormatError("format \"" + std::string(format) + "\" is not supported");
  return Standard{spec, format[0], precision};
}

// Custom numeric formats ("0.00", "#,##0", "0%", "#.##" ...): see the header for what is understood.
std::string Custom(Decimal n, std::string_view format) {
  int intCount = 0, fracCount = 0, firstIntZero = -1, lastFracZero = -1, percent = 0, scaleCommas = 0;
  int pendingCommas = 0;
  bool grouping = false, seenPoint = false;
  // The first pass only counts placeholders and rejects what is not supported; the second writes
  // the output. Both must skip quotes and escapes alike, or the counts would not match what is
  // written.
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    switch (c) {
      case '\'':
      case '"': {
        const std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos)
          throw FormatError("format \"" + std::string(format) + "\": unterminated quote");
        i = close;
        break;
      }
      case '\\': ++i; break;
      case ';': throw FormatError("format \"" + std::string(format) + "\": sections (';') are not supported");
      case 'E':
      case 'e':
        // Only an 'e' that would start an exponent is refused; any other is literal text.
        if (i + 1 < format.size() && (format[i + 1] == '+' || format[i + 1] == '-' || format[i + 1] == '0'))
          throw FormatError("format \"" + std::string(format) + "\": exponent notation is not supported");
        break;
      case '%': ++percent; break;
      case '.':
        if (!seenPoint) {
          seenPoint = true;
          scaleCommas = pendingCommas;
          pendingCommas = 0;
        }
        break;
      case ',':
        // A comma's meaning is open until the next placeholder or the point. A digit placeholder
        // after it means grouping, as in "#,##0"; the point or the end of the format means
        // dividing by 1000 for each comma, as in "0,,".
        if (!seenPoint && intCount > 0) ++pendingCommas;
        break;
      case '0':
      case '#':
        if (!seenPoint) {
          if (pendingCommas > 0) grouping = true;
          pendingCommas = 0;
          if (c == '0' && firstIntZero < 0) firstIntZero = intCount;
          ++intCount;
        } else {
          if (c == '0') lastFracZero = fracCount;
          ++fracCount;
        }
        break;
      default: break;
    }
  }
  if (!seenPoint) scaleCommas = pendingCommas;

  // Scaling only moves the point: 0.256 with "0%" goes from point 0 to 2, is rounded to 26 and
  // prints "26%". Zero keeps its point at 0.
  if (!n.IsZero()) n.point += 2 * percent - 3 * scaleCommas;
  RoundDigits(n, n.point + fracCount);
  std::string whole = IntegerDigits(n);
  // Digits are forced from the first '0' to the point: "#,##0" has four placeholders with the '0'
  // at index 3, so at least one digit. "#.##" forces none, and 0.5 prints ".5".
  const int minWhole = firstIntZero < 0 ? 0 : intCount - firstIntZero;
  if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, static_cast<std::size_t>(minWhole) - whole.size(), '0');
  const std::string frac = FractionDigits(n, fracCount);
  // Trailing zeros are dropped back to the last '0' placeholder: 1.5 with "0.0#" has the fraction
  // "50" and keeps one digit.
  int keepFrac = fracCount;
  while (keepFrac > lastFracZero + 1 && frac[static_cast<std::size_t>(keepFrac - 1)] == '0') --keepFrac;

  const int len = static_cast<int>(whole.size());
  std::string out = Sign(n);
  auto emitWhole = [&](int index) {
    out.push_back(whole[static_cast<std::size_t>(index)]);
    // The digits still to the right decide the comma, so grouping is right for overflow digits and
    // placeholders alike.
    const int place = len - 1 - index;
    if (grouping && place > 0 && place % 3 == 0) out.push_back(',');
  };
  // Integer digits beyond the placeholders go out at the first placeholder (or the point).
  bool overflowDone = false;
  auto emitOverflow = [&] {
    if (overflowDone) return;
    overflowDone = true;
    // 12345 with "0" has five digits for one placeholder: "1234" goes out here and the '5' at the
    // placeholder itself.
    for (int k = 0; k < len - intCount; ++k) emitWhole(k);
  };
  int intIndex = 0, fracIndex = 0;
  seenPoint = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    switch (c) {
      case '\'':
      case '"': {
        const std::size_t close = format.find(c, i + 1);
        // The closing quote exists, since the first pass throws when it is missing.
        out.append(format.substr(i + 1, close - i - 1));
        i = close;
        break;
      }
      case '\\':
        if (i + 1 < format.size()) out.push_back(format[++i]);
        break;
      case ',': break;
      case '.':
        if (!seenPoint) {
          // Needed for formats with no integer placeholder: 12.5 with ".00" writes its "12" here.
          emitOverflow();
          seenPoint = true;
          // With no fraction left the point goes too: 3 with "0.##" prints "3".
          if (keepFrac > 0) out.push_back('.');
        }
        break;
      case '0':
      case '#':
        if (!seenPoint) {
          emitOverflow();
          // A negative index is a placeholder with no digit to show: 5 with "###" skips two and
          // prints at the third.
          const int index = len - intCount + intIndex++;
          if (index >= 0) emitWhole(index);
        } else {
          if (fracIndex < keepFrac) out.push_back(frac[static_cast<std::size_t>(fracIndex)]);
          ++fracIndex;
        }
        break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

std::string FormatDecimal(const Decimal& n, const std::optional<Standard>& standard, std::string_view format,
                          int generalDefault) {
  if (!standard) return Custom(n, format);
  const int p = standard->precision;
  switch (standard->spec) {
    case 'N': return Fixed(n, p < 0 ? 2 : p, true);
    case 'F': return Fixed(n, p < 0 ? 2 : p, false);
    case 'P': {
      // Works on a copy with the point two places on, so 0.256 with "P0" prints "26 %".
      Decimal scaled = n;
      if (!scaled.IsZero()) scaled.point += 2;
      return Fixed(scaled, p < 0 ? 2 : p, true) + " %";
    }
    case 'E': return Exponential(n, p < 0 ? 6 : p, standard->letter == 'e' ? 'e' : 'E');
    // G0 counts as G without a precision and takes the caller's default.
    case 'G': return General(n, p <= 0 ? generalDefault : p, standard->letter == 'g' ? 'e' : 'E');
    default:
      throw FormatError("format \"" + std::string(format) + "\" applies to integers only");
  }
}

std::string FormatInteger(unsigned long long magnitude, bool negative, unsigned long long bits, int width,
                          std::string_view format) {
  const auto standard = ParseStandard(format);
  if (standard && standard->spec == 'D') {
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < standard->precision)
      digits.insert(0, static_cast<std::size_t>(standard->precision) - digits.size(), '0');
    // The precision counts digits only and the sign comes on top: -5 with "D3" prints "-005".
    return (negative ? "-" : "") + digits;
  }
  if (standard && standard->spec == 'X') {
    // Cuts the sign extension down to the type's size, so -1 of width 8 prints "FF". A 64-bit
    // value is left alone because shifting by 64 is undefined.
    if (width < 64) bits &= (1ull << width) - 1;
    const char* hex = standard->letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string digits;
    // Runs at least once, so that zero prints "0".
    do {
      digits.insert(digits.begin(), hex[bits & 15]);
      bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(digits.size()) < standard->precision)
      digits.insert(0, static_cast<std::size_t>(standard->precision) - digits.size(), '0');
    return digits;
  }
  // An integer in general form keeps all its digits.
  return FormatDecimal(FromMagnitude(magnitude, negative), standard, format, 1000);
}

std::string FormatSigned(long long v, int width, std::string_view format) {
  const bool negative = v < 0;
  // Negated as unsigned, because the lowest long long has no positive counterpart and negating it
  // signed would overflow.
  const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  return FormatInteger(magnitude, negative, static_cast<unsigned long long>(v), width, format);
}

std::string FormatReal(double v, bool isFloat, std::string_view format) {
  // Parsed before the NaN and infinity checks, so an invalid standard format throws for those
  // values too.
  const auto standard = ParseStandard(format);
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (standard && (standard->spec == 'D' || standard->spec == 'X'))
    throw FormatError("format \"" + std::string(format) + "\" applies to integers only");
  const int typeDigits = isFloat ? kFloatDigits : kDoubleDigits;
  const char spec = standard ? standard->spec : '\0';
  const int precision = standard ? (spec == 'G' && standard->precision == 0 ? -1 : standard->precision) : -1;
  // A custom format has no spec and keeps the type's default digits. A float of 0.1 arrives as
  // about 0.100000001, and seven digits bring it back to 0.1.
  return FormatDecimal(FromDouble(v, InitialDigits(typeDigits, spec, precision)), standard, format, typeDigits);
}

// Width in UTF-16 code units, which is what .NET pads by.
std::size_t TextWidth(std::string_view s) {
  std::size_t units = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++units;  // a lead byte starts a code point
    // A four-byte lead passes both tests and counts twice, so an emoji such as U+1F600 is two
    // units wide.
    if ((c & 0xF8) == 0xF0) ++units;  // beyond the BMP: a surrogate pair
  }
  return units;
}

[[noreturn]] void BadComposite(std::string_view composite, std::size_t pos, std::string_view what) {
  throw FormatError("bad composite format \"" + std::string(composite) + "\" at " + std::to_string(pos) + ": " +
                    std::string(what));
}

}  // namespace

// The format has no effect on text, booleans and characters.
std::string FormatValue(const FormatArg& arg, std::string_view format) {
  switch (arg.kind()) {
    case FormatArg::Kind::Text: return std::string(arg.text());
    case FormatArg::Kind::Bool: return arg.asBool() ? "True" : "False";
    case FormatArg::Kind::Char: return std::string(1, arg.asChar());
    case FormatArg::Kind::Float: return FormatReal(arg.asDouble(), true, format);
    case FormatArg::Kind::Double: return FormatReal(arg.asDouble(), false, format);
    case FormatArg::Kind::Signed: return FormatSigned(arg.asSigned(), arg.width(), format);
    case FormatArg::Kind::Unsigned: return FormatInteger(arg.asUnsigned(), false, arg.asUnsigned(), arg.width(), format);
    case FormatArg::Kind::Enum: {
      const bool byName = format.empty() || (format.size() == 1 && std::string_view("GgFf").find(format[0]) != std::string_view::npos);
      if (byName && !arg.enumName().empty()) return std::string(arg.enumName());
      // An enum value without a name prints as a plain integer; without this reset "F" would add
      // decimals.
      if (byName) format = {};
      // Enum.ToString("X") pads to the size of the underlying type.
      std::string padded;
      if (format == "X" || format == "x") {
        // One hex digit per four bits: a 32-bit enum turns "X" into "X8".
        padded = std::string(format) + std::to_string(arg.width() / 4);
        format = padded;
      }
      if (arg.unsignedEnum()) return FormatInteger(arg.asUnsigned(), false, arg.asUnsigned(), arg.width(), format);
      return FormatSigned(arg.asSigned(), arg.width(), format);
    }
  }
  return {};
}

std::string FormatArgs(std::string_view composite, std::span<const FormatArg> args) {
  std::string out;
  const std::size_t len = composite.size();
  std::size_t pos = 0;
  while (pos < len) {
    const char ch = composite[pos];
    if (ch == '}') {
      if (pos + 1 < len && composite[pos + 1] == '}') {
        out.push_back('}');
        pos += 2;
        continue;
      }
      BadComposite(composite, pos, "unmatched '}' (write \"}}\" for a brace)");
    }
    if (ch != '{') {
      out.push_back(ch);
      ++pos;
      continue;
    }
    if (pos + 1 < len && composite[pos + 1] == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }

    // An item: {index[,alignment][:format]}
    const std::size_t start = pos++;
    if (pos >= len || !IsDigit(composite[pos])) BadComposite(composite, start, "an item must start with an index");
    std::size_t index = 0;
    while (pos < len && IsDigit(composite[pos])) {
      index = index * 10 + static_cast<std::size_t>(composite[pos++] - '0');
      // Checked at each digit, so a long run of digits cannot overflow the index.
      if (index >= 1000000) BadComposite(composite, start, "index too large");
    }
    while (pos < len && composite[pos] == ' ') ++pos;
    bool left = false;
    std::size_t width = 0;
    if (pos < len && composite[pos] == ',') {
      ++pos;
      while (pos < len && composite[pos] == ' ') ++pos;
      if (pos < len && composite[pos] == '-') {
        left = true;
        ++pos;
      }
      if (pos >= len || !IsDigit(composite[pos])) BadComposite(composite, start, "alignment must be a number");
      while (pos < len && IsDigit(composite[pos])) {
        width = width * 10 + static_cast<std::size_t>(composite[pos++] - '0');
        if (width >= 1000000) BadComposite(composite, start, "alignment too large");
      }
      while (pos < len && composite[pos] == ' ') ++pos;
    }
    std::string itemFormat;
    if (pos < len && composite[pos] == ':') {
      ++pos;
      for (;;) {
        if (pos >= len) BadComposite(composite, start, "item is not closed with '}'");
        const char c = composite[pos++];
        if (c == '{') {
          if (pos < len && composite[pos] == '{') {
            ++pos;
          } else {
            BadComposite(composite, pos - 1, "'{' inside an item's format (write \"{{\")");
          }
        } else if (c == '}') {
          if (pos < len && composite[pos] == '}') {
            ++pos;
          } else {
            // Step back so that the check after the block finds the closing brace, with or without
            // a format. "{0:0}}}" reads "}}" as a literal brace, giving the format "0}", and
            // closes at the last one.
            --pos;
            break;
          }
        }
        itemFormat.push_back(c);
      }
    }
    if (pos >= len || composite[pos] != '}') BadComposite(composite, start, "item is not closed with '}'");
    ++pos;
    // Checked only once the item is complete, so a syntax error is reported ahead of a missing
    // argument.
    if (index >= args.size())
      BadComposite(composite, start,
                   "index " + std::to_string(index) + " is out of range (" + std::to_string(args.size()) +
                       " argument" + (args.size() == 1 ? "" : "s") + ")");

    std::string text;
    try {
      text = FormatValue(args[index], itemFormat);
    } catch (const FormatError& e) {
      BadComposite(composite, start, e.what());
    }
    const std::size_t textWidth = TextWidth(text);
    // The width is a minimum and longer text is not cut. 2.5 with "{0,5:F1}" gets two spaces in
    // front; with "{0,-5:F1}" they follow it.
    if (textWidth < width) {
      const std::string pad(width - textWidth, ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace engine
