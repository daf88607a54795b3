// SPDX-License-Identifier: MIT
#include "CharacterSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks the reading of character sets from text, the store that holds them and the text written
// back from them. A table of cases drives the parser tests; the store is compared with a std::set
// that is given the same characters; the text tests send what is written through the parser again
// and compare whole messages. Span and Joined build the expected characters in ascending order
// without repeats, which is the form Characters() is compared in. The random tests start from
// fixed seeds, so a failing round comes back on the next run.
std::vector<char32_t> Span(char32_t first, char32_t last) {
  std::vector<char32_t> characters;
  for (char32_t c = first; c <= last; ++c) characters.push_back(c);
  return characters;
}

// Going through a std::set sorts the characters and drops repeats, so parts may overlap or come in
// any order. Joined({{0x42}, {0x41, 0x42}}) gives 0x41, 0x42.
std::vector<char32_t> Joined(std::vector<std::vector<char32_t>> parts) {
  std::set<char32_t> all;
  for (const auto& part : parts) all.insert(part.begin(), part.end());
  return {all.begin(), all.end()};
}

// Status decides which fields the test reads: Characters and All after Parsed, Part after a fault.
// The rows fill the fields by position, so a new field belongs at the end, with a default. For
// "all" Characters stays empty, since the outcome then carries the flag and an empty set.
struct ParseCase {
  const char* Name;
  const char* Text;
  SetParseStatus Status;
  std::vector<char32_t> Characters;  // when parsed and not "all"
  bool All = false;
  const char* Part = "";  // the part quoted on a fault
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. A failure then shows the text that was parsed instead of the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.Text; }

class CharacterSetParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CharacterSetParse, GivesTheSetOrThePartAtFault) {
  const ParseCase& c = GetParam();
  const SetParseOutcome outcome = ParseCharacterSet(c.Text);
  EXPECT_EQ(outcome.Status, c.Status);
  // A fault anywhere empties the whole set: "U+41,65" must not leave 0x41 behind. The part is
  // quoted without the spaces around it, so " U+5A-U+41 " between commas is reported as
  // "U+5A-U+41".
  if (c.Status != SetParseStatus::Parsed) {
    EXPECT_EQ(outcome.Part, c.Part);
    EXPECT_TRUE(outcome.Set.Empty());
    return;
  }
  EXPECT_EQ(outcome.All, c.All);
  EXPECT_EQ(outcome.Set.Characters(), c.Characters);
}

// Faults are reported from the left, one per text. Surrogates are skipped inside a range but
// refused as either a single code point or the end of a range: U+D7FF-U+E000 gives two characters,
// U+0041-U+DFFF gives a fault. 0x100000041 has nine digits and would come out as 0x41 in 32 bits,
// so the value must be bounded while its digits are read.
const ParseCase ParseCases[] = {
    {"OneCodePoint", "U+0041", SetParseStatus::Parsed, {0x41}},
    {"MenuOfLatinDegreeAndCyrillic", "U+0020-U+007E,U+00B0,U+0400-U+045F", SetParseStatus::Parsed,
     Joined({Span(0x20, 0x7E), {0xB0}, Span(0x400, 0x45F)})},
    {"HexWithZeroX", "0x41-0x43", SetParseStatus::Parsed, {0x41, 0x42, 0x43}},
    {"EitherCaseAndSpaces", " u+41 , 0X42 - 0x43\t", SetParseStatus::Parsed, {0x41, 0x42, 0x43}},
    {"MixedFormsInOneRange", "U+0041-0x42", SetParseStatus::Parsed, {0x41, 0x42}},
    {"OverlapsAndRepeatsOnce", "U+45,U+41-U+45,U+43-U+46,U+41", SetParseStatus::Parsed, Span(0x41, 0x46)},
    {"FewerThanFourDigits", "U+7", SetParseStatus::Parsed, {0x7}},
    {"LeadingZeros", "0x00000041", SetParseStatus::Parsed, {0x41}},
    {"SurrogatesInsideARangeSkipped", "U+D7FF-U+E000", SetParseStatus::Parsed, {0xD7FF, 0xE000}},
    {"LastCodePoint", "U+10FFFF", SetParseStatus::Parsed, {0x10FFFF}},
    {"CodePointZero", "U+0000", SetParseStatus::Parsed, {0}},
    {"All", "all", SetParseStatus::Parsed, {}, true},
    {"AllInCapitalsWithSpaces", " ALL ", SetParseStatus::Parsed, {}, true},
    {"EmptyText", "", SetParseStatus::EmptyPart, {}, false, ""},
    {"BlankText", "  ", SetParseStatus::EmptyPart, {}, false, ""},
    {"EmptyPartBetween", "U+41,,U+42", SetParseStatus::EmptyPart, {}, false, ""},
    {"TrailingComma", "U+41,", SetParseStatus::EmptyPart, {}, false, ""},
    {"BareDecimal", "U+41,65", SetParseStatus::UnknownForm, {}, false, "65"},
    {"PrefixWithoutDigits", "U+", SetParseStatus::UnknownForm, {}, false, "U+"},
    {"ZeroXWithoutDigits", "0x", SetParseStatus::UnknownForm, {}, false, "0x"},
    {"NotAHexDigit", "U+4G", SetParseStatus::UnknownForm, {}, false, "U+4G"},
    {"SignInsideDigits", "U++41", SetParseStatus::UnknownForm, {}, false, "U++41"},
    {"SpaceInsideDigits", "U+4 1", SetParseStatus::UnknownForm, {}, false, "U+4 1"},
    {"RangeWithoutEnd", "U+41-", SetParseStatus::UnknownForm, {}, false, "U+41-"},
    {"RangeWithoutStart", "-U+41", SetParseStatus::UnknownForm, {}, false, "-U+41"},
    {"TwoDashes", "U+41-U+42-U+43", SetParseStatus::UnknownForm, {}, false, "U+41-U+42-U+43"},
    {"LiteralCharacter", "A", SetParseStatus::UnknownForm, {}, false, "A"},
    {"AllInARange", "all-U+41", SetParseStatus::UnknownForm, {}, false, "all-U+41"},
    {"ReversedRange", "U+41, U+5A-U+41 ,U+42", SetParseStatus::ReversedRange, {}, false, "U+5A-U+41"},
    {"Surrogate", "U+D800", SetParseStatus::Surrogate, {}, false, "U+D800"},
    {"RangeEndingInSurrogate", "U+0041-U+DFFF", SetParseStatus::Surrogate, {}, false, "U+0041-U+DFFF"},
    {"PastUnicode", "U+110000", SetParseStatus::BeyondUnicode, {}, false, "U+110000"},
    {"RangePastUnicode", "U+10FFFF-U+110000", SetParseStatus::BeyondUnicode, {}, false, "U+10FFFF-U+110000"},
    {"DigitsThatWouldWrap", "0x100000041", SetParseStatus::BeyondUnicode, {}, false, "0x100000041"},
    {"AllBeforeOthers", "all,U+41", SetParseStatus::AllNotAlone, {}, false, "all"},
    {"AllAfterOthers", "U+41,all", SetParseStatus::AllNotAlone, {}, false, "all"},
    {"FirstFaultWins", "U+41-U+40,U+D800", SetParseStatus::ReversedRange, {}, false, "U+41-U+40"},
};

// Name becomes part of the test's name, so it must be unique in the table and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterSetParse, testing::ValuesIn(ParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Name); });

// From 0 to 0x10FFFF there are 0x110000 = 1114112 code points; less the 0x800 = 2048 surrogates,
// 1112064 remain. The checks on both ends of the gap catch a count that is right with the wrong
// characters left out.
TEST(CharacterSetParseWhole, EveryRangeOfUnicodeIsEveryScalarValue) {
  const SetParseOutcome outcome = ParseCharacterSet("U+0000-U+10FFFF");
  ASSERT_TRUE(outcome.Ok());
  EXPECT_EQ(outcome.Set.Count(), 0x110000u - 0x800u);
  EXPECT_FALSE(outcome.Set.Contains(0xD800));
  EXPECT_FALSE(outcome.Set.Contains(0xDFFF));
  EXPECT_TRUE(outcome.Set.Contains(0xD7FF));
  EXPECT_TRUE(outcome.Set.Contains(0x10FFFF));
}

// Random ranges and characters against a std::set that holds the same.
TEST(CharacterSetStore, AgreesWithAnOrderedSetOnRandomRanges) {
  std::mt19937 random(15);
  for (int round = 0; round < 40; ++round) {
    CharacterSet set;
    CharacterSet other;
    std::set<char32_t> oracle;
    for (int step = 0; step < 12; ++step) {
      // Ranges near word edges, around the surrogates and at the top.
      const char32_t bases[] = {0, 60, 0xD7C0, 0xDFC0, 0x10FF00};
      // The start lies 0 to 199 past its base, so from 60 it can pass 64 and 128, from 0xD7C0 it
      // can enter the surrogates at 0xD800, and from 0xDFC0 it can leave them at 0xE000.
      const char32_t first = bases[random() % 5] + random() % 200;
      // Now and then last is below first: an empty range.
      const char32_t reach = random() % 300;
      // A reach below 20 puts last before first. The test against 20 keeps the unsigned
      // subtraction from wrapping: first 3 and reach 5 give 8, so last becomes 0 and not a value
      // near the top of 32 bits. At the other end last can reach 0x10FFC7 + 279 = 0x1100DE, past
      // the last code point.
      const char32_t last = first + reach >= 20 ? first + reach - 20 : 0;
      // Steps 0, 3, 6 and 9 fill the second set, the other eight the first. The oracle takes both,
      // as it stands for the union made after the loop.
      CharacterSet& target = step % 3 == 0 ? other : set;
      if (step % 2 == 0) {
        target.AddRange(first, last);
        for (char32_t c = first; c <= last && c <= LastCodePoint; ++c)
          if (IsScalarValue(c)) oracle.insert(c);
      } else {
        target.Add(first);
        if (IsScalarValue(first)) oracle.insert(first);
      }
    }
    // Merging one set into the other comes last, so the comparison covers it together with the
    // single adds and the ranges.
    set.Add(other);
    const std::vector<char32_t> expected(oracle.begin(), oracle.end());
    ASSERT_EQ(set.Characters(), expected) << "round " << round;
    EXPECT_EQ(set.Count(), expected.size());
    for (const char32_t c : {char32_t{0}, char32_t{63}, char32_t{64}, char32_t{0xD800}, char32_t{0x10FFFF}})
      EXPECT_EQ(set.Contains(c), oracle.count(c) == 1) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(CharacterSetStore, TakesOnlyScalarValues) {
  CharacterSet set;
  set.Add(0xD800);
  set.Add(0x110000);
  set.Add(0xFFFFFFFF);
  // A range that runs past the last code point is cut there and not refused, which leaves 0x10FFFE
  // and 0x10FFFF. The reversed range after it adds nothing.
  set.AddRange(0x10FFFE, 0x7FFFFFFF);
  set.AddRange(0x50, 0x40);
  EXPECT_EQ(set.Characters(), (std::vector<char32_t>{0x10FFFE, 0x10FFFF}));
  EXPECT_FALSE(set.Contains(0x110000));
}

TEST(CharacterSetStore, EmptySetsAreEqualHoweverMade) {
  CharacterSet never;
  CharacterSet emptied;
  emptied.AddRange(0x50, 0x40);  // allocates, adds nothing
  // Equality must go by the characters held and not by the storage behind them.
  EXPECT_EQ(never, emptied);
  EXPECT_TRUE(emptied.Empty());
  emptied.Add(0x41);
  EXPECT_FALSE(never == emptied);
}

// The text of a set reads back as the same set, in as few parts as its runs.
TEST(CharacterSetText, NamesRunsAsRangesAndReadsBackAsTheSameSet) {
  EXPECT_EQ(CharacterSetText(std::vector<char32_t>{}), "");
  // Two neighbours are written one by one, as U+00B0,U+00B1, while longer runs become ranges. Code
  // points get at least four digits, and more where needed, as in U+1F600.
  EXPECT_EQ(CharacterSetText(Joined({Span(0x20, 0x7E), {0xB0, 0xB1}, Span(0x400, 0x45F), {0x1F600}})),
            "U+0020-U+007E,U+00B0,U+00B1,U+0400-U+045F,U+1F600");
  // The surrogates between U+D7FF and U+E000 are no run.
  EXPECT_EQ(CharacterSetText(Joined({Span(0xD7FE, 0xD7FF), Span(0xE000, 0xE001)})), "U+D7FE,U+D7FF,U+E000,U+E001");

  std::mt19937 random(18);
  for (int round = 0; round < 40; ++round) {
    CharacterSet set;
    for (int step = 0; step < 10; ++step) {
      // About one start in three lies between 0xD700 and 0xD82B, so that ranges run into the
      // surrogates. Others may begin or end past 0x10FFFF, where AddRange has to cut them.
      const char32_t first = (random() % 3 == 0 ? 0xD700 : random() % 0x110000) + random() % 300;
      set.AddRange(first, first + random() % 5);
    }
    const std::vector<char32_t> characters = set.Characters();
    const SetParseOutcome read = ParseCharacterSet(CharacterSetText(characters));
    ASSERT_TRUE(read.Ok()) << CharacterSetText(characters);
    EXPECT_EQ(read.Set.Characters(), characters) << CharacterSetText(characters);
  }
}

// Handed to SetParseFault as the way to quote, so the expected messages hold its apostrophes: 65
// appears as '65'.
std::string Quote(std::string_view text) { return '\'' + std::string(text) + "'"; }

TEST(CharacterSetText, FaultQuotesThePartAndNamesItsSubject) {
  // The text goes in beside the outcome because an empty part has nothing of its own to show: for
  // "U+41,,U+42" the message quotes the whole text. Blank text has the same status but gets a
  // message of its own.
  const auto fault = [](const char* text) { return SetParseFault(ParseCharacterSet(text), text, "--chars", &Quote); };
  EXPECT_EQ(fault("U+41"), "");
  EXPECT_EQ(fault(" "), "--chars needs a set of characters, for example U+0020-U+007E,U+00B0");
  EXPECT_EQ(fault("U+41,,U+42"), "--chars 'U+41,,U+42' has an empty part (separate the parts by single commas)");
  EXPECT_EQ(fault("U+41, 65"), "--chars: '65' is no code point or range (use U+XXXX or 0xXX, hexadecimal, a range "
                               "such as U+0400-U+045F, or all)");
  EXPECT_EQ(fault("U+5A-U+41"), "--chars: the range 'U+5A-U+41' ends before it starts");
  EXPECT_EQ(fault("U+D800"), "--chars: 'U+D800' names a surrogate (U+D800 to U+DFFF), which is no character");
  EXPECT_EQ(fault("U+110000"), "--chars: 'U+110000' goes past U+10FFFF, the last code point");
  EXPECT_EQ(fault("all,U+41"),
            "--chars: 'all' takes every character the face maps and cannot be combined with others");
}

// The wording turns on the two counts: 3 of 120 lacks some, 3 of 3 has none, and 1 of 1 speaks of
// the character in the singular. Eight code points are listed in full; the ninth is replaced by
// dots.
TEST(CharacterSetText, LackedCharactersSayHowManyAndTheFirstEight) {
  const std::vector<char32_t> three = Span(0x4E00, 0x4E02);
  EXPECT_EQ(LackedCharactersText(120, three), "lacks 3 of the 120 characters: U+4E00 U+4E01 U+4E02");
  EXPECT_EQ(LackedCharactersText(3, three), "has none of the 3 characters asked for: U+4E00 U+4E01 U+4E02");
  EXPECT_EQ(LackedCharactersText(1, std::vector<char32_t>{0x4E00}), "lacks the character asked for: U+4E00");
  EXPECT_EQ(FirstCodePoints(Span(0x4E00, 0x4E07)), "U+4E00 U+4E01 U+4E02 U+4E03 U+4E04 U+4E05 U+4E06 U+4E07");
  EXPECT_EQ(FirstCodePoints(Span(0x4E00, 0x4E08)),
            "U+4E00 U+4E01 U+4E02 U+4E03 U+4E04 U+4E05 U+4E06 U+4E07 ...");
}

}  // namespace
