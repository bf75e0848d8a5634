/*
 * Pins down the text produced by the formatter, which follows .NET's rules for composite strings,
 * standard and custom number formats, and enum names. Most tests list pairs of actual and wanted
 * text and hand them to a helper that compares them row by row. Calls that must be refused are
 * checked separately for the exception they throw. The sample enums sit in a namespace of their
 * own outside the engine's, and one is left without registered names to cover the plain numeric
 * fallback.
 */
#include "engine/util/Format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fmt_test {
enum class TrackType { Sound, Sfx, Music };
// Names are matched to values by position, starting at 0, so they must be listed in the order of
// the enumerators.
ENGINE_ENUM_NAMES(TrackType, "Sound", "Sfx", "Music")

enum class MuteState : unsigned { None = 0, MuteSound = 1, MuteSfx = 2, MuteMusic = 4 };
// The values 0, 1, 2 and 4 leave a gap, so each name is paired with its value instead of being
// placed by position.
ENGINE_ENUM_ENTRIES(MuteState, {MuteState::None, "None"}, {MuteState::MuteSound, "MuteSound"},
                    {MuteState::MuteSfx, "MuteSfx"}, {MuteState::MuteMusic, "MuteMusic"})

struct Level {
  enum Kind { Display, level_1, level_2 };
};
ENGINE_ENUM_NAMES(Level::Kind, "Display", "level_1", "level_2")

enum class Unnamed { A, B };
}  // namespace fmt_test

namespace engine {
namespace {

// The result is owned because the formatter returns a temporary string. The wanted text may be a
// view because the tables use literals, which last as long as the program.
struct Case {
  std::string got;
  std::string_view want;
};

void ExpectAll(std::initializer_list<Case> cases) {
  int row = 0;
  for (const Case& c : cases) {
    // The row number counts from 0 within the table and is what identifies a failing entry, as all
    // rows share this one line.
    EXPECT_EQ(c.got, c.want) << "row " << row;
    ++row;
  }
}

// The sign of the alignment picks the side: 5 pads on the left, -6 on the right, and text longer
// than the width is kept whole. Padding comes after formatting, so 3.14159 first becomes "3.1" and
// then gets three spaces. In "{0:0}}}" the first brace closes the item and the remaining pair
// prints one brace.
TEST(FormatTest, CompositeItems) {
  ExpectAll({
      {Format("no items"), "no items"},
      {Format("{0}", 5), "5"},
      {Format("{0} : {1}", "a", 2.5), "a : 2.5"},
      {Format("{1}{0}{1}", 'x', std::string("y")), "yxy"},
      {Format("{0}{1}", std::string_view("v"), true), "vTrue"},
      {Format("{0:N2}%", 12.345), "12.35%"},
      {Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 30), "01:02:30"},
      {Format("[{0,5}]", 42), "[   42]"},
      {Format("[{0,-6:F1}]", 3.14159), "[3.1   ]"},
      {Format("[{0 , -4 }]", 7), "[7   ]"},
      {Format("[{0,2}]", 12345), "[12345]"},
      // .NET pads by UTF-16 units: each of these characters is one.
      {Format("[{0,4}]", "获得"), "[  获得]"},
      {Format("Unload target {{id = {0}, name = {1}}} => {2}", 3, "dna", false),
       "Unload target {id = 3, name = dna} => False"},
      {Format("{0:0}}}", 7), "7}"},
      {Format("获得了{0}分！你的正确率为{1}%。", 300, 2.0f / 3.0f * 100.0f), "获得了300分！你的正确率为66.66667%。"},
      {Format("{0}", static_cast<const char*>(nullptr)), ""},
  });
}

TEST(FormatTest, BadCompositeThrowsFormatErrorNamingTheProblem) {
  const struct {
    const char* composite;
    const char* reason;
  } cases[] = {
      {"open {", "an item must start with an index"},
      {"close } here", "unmatched '}'"},
      {"{0", "not closed"},
      {"{a}", "an item must start with an index"},
      {"{ 0}", "an item must start with an index"},
      {"{1}", "index 1 is out of range (1 argument)"},
      {"{0,}", "alignment must be a number"},
      {"{0:N2", "not closed"},
      {"{0:{}", "'{' inside an item's format"},
      {"{0:Q2}", "format \"Q2\" is not supported"},
  };
  for (const auto& c : cases) {
    try {
      // Every row gets exactly one argument, which is why index 1 is out of range. The line after
      // this one is reached only if nothing was thrown.
      Format(c.composite, 1.5);
      ADD_FAILURE() << c.composite << " did not throw";
    } catch (const FormatError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
      // The message must quote the offending string as well as the reason, so that a bad format
      // can be found from the error alone.
      EXPECT_NE(what.find(c.composite), std::string::npos) << what;
    }
  }
  EXPECT_THROW(Format("{0}"), FormatError);
}

// Halves round away from zero (2.5 to 3, -2.5 to -3), and a result that rounds to zero loses its
// minus sign. Digits beyond the first 15 are dropped before rounding, which is why 0.1 with F20
// ends in zeros, while G17 asks for more and shows the stored value. Without a format, 1e15 and
// 0.00001 switch to an exponent. G writes at least two exponent digits and E at least three.
TEST(FormatTest, StandardFormatsOfDoubles) {
  ExpectAll({
      {ToString(1234.5678, "N2"), "1,234.57"},
      {ToString(1234.5678, "n"), "1,234.57"},
      {ToString(-1234.5, "N0"), "-1,235"},
      {ToString(1234567.891, "N1"), "1,234,567.9"},
      {ToString(999.996, "N2"), "1,000.00"},
      {ToString(0.0, "N2"), "0.00"},
      {ToString(2.5, "F0"), "3"},
      {ToString(-2.5, "F0"), "-3"},
      {ToString(0.125, "F2"), "0.13"},
      // 15 significant digits first: 1.00499999999999989... becomes 1.005, then rounds up.
      {ToString(1.005, "F2"), "1.01"},
      {ToString(-0.001, "F2"), "0.00"},
      {ToString(3.14159, "f3"), "3.142"},
      {ToString(0.1, "F20"), "0.10000000000000000000"},
      {ToString(1e21, "F0"), "1000000000000000000000"},
      {ToString(0.125, "P"), "12.50 %"},
      {ToString(-0.5, "P0"), "-50 %"},
      {ToString(12.345, "P1"), "1,234.5 %"},
      {ToString(1234.56, "E"), "1.234560E+003"},
      {ToString(1234.56, "e2"), "1.23e+003"},
      {ToString(-0.00012, "E1"), "-1.2E-004"},
      {ToString(9.99, "E0"), "1E+001"},
      {ToString(0.0, "E"), "0.000000E+000"},
      {ToString(0.1 + 0.2), "0.3"},
      {ToString(1.0 / 3.0), "0.333333333333333"},
      {ToString(123456789012345.0), "123456789012345"},
      {ToString(1e15), "1E+15"},
      {ToString(0.0001), "0.0001"},
      {ToString(0.00001), "1E-05"},
      {ToString(-1.5e300), "-1.5E+300"},
      {ToString(-0.0), "0"},
      {ToString(1234.5678, "G3"), "1.23E+03"},
      {ToString(1234.5678, "g6"), "1234.57"},
      {ToString(0.00001, "g"), "1e-05"},
      {ToString(0.1, "G17"), "0.10000000000000001"},
      {ToString(std::nan(""), "N2"), "NaN"},
      {ToString(std::numeric_limits<double>::infinity(), "F2"), "Infinity"},
      {ToString(-std::numeric_limits<double>::infinity()), "-Infinity"},
  });
}

TEST(FormatTest, FloatsUseSevenSignificantDigits) {
  ExpectAll({
      {ToString(2.0f / 3.0f * 100.0f), "66.66667"},
      // 200f / 3 is 66.6666641..., which seven digits round down.
      {ToString(200.0f / 3), "66.66666"},
      {ToString(1e-5f), "1E-05"},
      {ToString(0.1f), "0.1"},
      {ToString(123456789.0f), "1.234568E+08"},
      {ToString(16777216.0f), "1.677722E+07"},
      {ToString(FLT_MAX), "3.402823E+38"},
      {ToString(3.14159f, "G3"), "3.14"},
      {ToString(0.1f, "G9"), "0.100000001"},
      {ToString(0.1f, "F10"), "0.1000000000"},
      {ToString(2.675f, "F2"), "2.68"},
      {ToString(1234.5f, "N1"), "1,234.5"},
      {ToString(0.5f, "P0"), "50 %"},
  });
}

// D pads the digits without counting the sign, so -5 with D3 is "-005". Negative hex follows the
// width of the argument's type: eight digits for int, sixteen for long long, four for int16_t. The
// LLONG_MIN rows matter because its magnitude does not fit in a signed 64-bit integer, so simply
// negating it would overflow.
TEST(FormatTest, StandardFormatsOfIntegers) {
  ExpectAll({
      {ToString(1234), "1234"},
      {ToString(-42), "-42"},
      {ToString(1234, "N"), "1,234.00"},
      {ToString(-1234567L, "N0"), "-1,234,567"},
      {ToString(7, "F1"), "7.0"},
      {ToString(5, "D3"), "005"},
      {ToString(-5, "D3"), "-005"},
      {ToString(12345, "D2"), "12345"},
      {ToString(255, "X4"), "00FF"},
      {ToString(255, "x"), "ff"},
      {ToString(-1, "X"), "FFFFFFFF"},
      {ToString(-1LL, "X"), "FFFFFFFFFFFFFFFF"},
      {ToString(static_cast<std::uint8_t>(200), "X"), "C8"},
      {ToString(static_cast<std::int16_t>(-2), "X"), "FFFE"},
      {ToString(LLONG_MIN), "-9223372036854775808"},
      {ToString(LLONG_MIN, "N0"), "-9,223,372,036,854,775,808"},
      {ToString(ULLONG_MAX), "18446744073709551615"},
      {ToString(std::size_t{7}), "7"},
      {ToString(123456, "G3"), "1.23E+05"},
      {ToString(5, "P"), "500.00 %"},
      {ToString(1234, "E2"), "1.23E+003"},
      {ToString(0, "E0"), "0E+000"},
  });
}

TEST(FormatTest, CustomFormats) {
  ExpectAll({
      {ToString(5, "00"), "05"},
      {ToString(-5, "00"), "-05"},
      {ToString(123, "00"), "123"},
      {ToString(0.5, "#.##"), ".5"},
      {ToString(1.0, "#.##"), "1"},
      {ToString(0.0, "#.##"), ""},
      {ToString(1.005, "#.##"), "1.01"},
      {ToString(1234567, "#,##0"), "1,234,567"},
      {ToString(0, "#,##0"), "0"},
      {ToString(-1234.5, "#,##0"), "-1,235"},
      {ToString(1234.567, "#,##0.00"), "1,234.57"},
      {ToString(0.125, "0%"), "13%"},
      {ToString(0.5f, "0.0%"), "50.0%"},
      {ToString(2.25, "0.0"), "2.3"},
      {ToString(-2.25, "0.0"), "-2.3"},
      {ToString(-0.01, "0.0"), "0.0"},
      {ToString(3, "0.00"), "3.00"},
      {ToString(1.5, "0.0#"), "1.5"},
      {ToString(1.256, "0.0#"), "1.26"},
      {ToString(12.345, ".00"), "12.35"},
      {ToString(1234567, "0,"), "1235"},
      {ToString(1234567890, "#,##0,,"), "1,235"},
      {ToString(12, "'#'0"), "#12"},
      {ToString(12, "\\#0"), "#12"},
      {ToString(5.5, "0 m"), "6 m"},
      {ToString(12345, "#-##"), "123-45"},
  });
  // Sections, exponents and an unclosed quote are refused with an exception rather than printed as
  // literal text.
  for (const char* unsupported : {"0;-0", "0.0E+0", "'open"}) {
    EXPECT_THROW(ToString(1.5, unsupported), FormatError) << unsupported;
  }
}

TEST(FormatTest, FormatsThatDoNotApply) {
  // D and X apply to integers only. A format letter that is not supported and a precision of 100
  // are refused in the same way, even for an integer.
  EXPECT_THROW(ToString(1.5, "D2"), FormatError);
  EXPECT_THROW(ToString(1.5f, "X"), FormatError);
  EXPECT_THROW(ToString(1, "C2"), FormatError);
  EXPECT_THROW(ToString(1, "F100"), FormatError);
  // Text, chars and bools ignore the format, as in .NET.
  ExpectAll({
      {ToString(true), "True"},
      {ToString(false, "N2"), "False"},
      {ToString('c', "D2"), "c"},
      {ToString(std::string("text"), "F2"), "text"},
  });
}

TEST(FormatTest, EnumNames) {
  using fmt_test::Level;
  using fmt_test::MuteState;
  using fmt_test::TrackType;
  // A value without a registered name prints as its number. That includes 3, the combination of
  // MuteSound and MuteSfx: flags are not split into a list of names. D forces the number, and X
  // pads it to the width of the underlying type, eight digits here.
  ExpectAll({
      {ToString(TrackType::Sfx), "Sfx"},
      {Format("{0}_{1}", TrackType::Music, "点击"), "Music_点击"},
      {ToString(TrackType::Sfx, "D"), "1"},
      {ToString(TrackType::Music, "X"), "00000002"},
      {ToString(static_cast<TrackType>(7)), "7"},
      {ToString(MuteState::MuteMusic), "MuteMusic"},
      {ToString(static_cast<MuteState>(3)), "3"},
      {ToString(Level::level_2), "level_2"},
      {ToString(fmt_test::Unnamed::B), "1"},
  });
  EXPECT_EQ(EnumName(TrackType::Sound), "Sound");
  // Unlike ToString, which falls back to the number, EnumName returns empty text for a value it
  // does not know.
  EXPECT_EQ(EnumName(static_cast<TrackType>(9)), "");
  EXPECT_EQ(EnumParse<TrackType>("Music"), TrackType::Music);
  EXPECT_EQ(EnumParse<MuteState>("MuteSfx"), MuteState::MuteSfx);
  // Parsing is case-sensitive, and a failed match is reported as an empty optional rather than by
  // an exception.
  EXPECT_EQ(EnumParse<TrackType>("music"), std::nullopt);
  EXPECT_EQ(EnumParse<TrackType>(""), std::nullopt);
  // Checked at compile time: only enums registered through one of the macros satisfy the concept.
  // Unnamed does not, yet ToString still accepts it and prints its number.
  static_assert(NamedEnum<TrackType> && !NamedEnum<fmt_test::Unnamed>);
}

}  // namespace
}  // namespace engine
