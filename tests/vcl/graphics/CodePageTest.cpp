// SPDX-License-Identifier: MIT
#include "CodePage.h"

#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Tests the single-byte character tables: which Unicode character a byte gives under a charset,
// and whether the code page defines it. Sample cases pin single bytes, while a sweep runs the
// iconv program on each byte of every charset that has a code page and compares its output with
// CodePage. Further tests build pages by iconv name, check which names are refused and with what
// reason, and compare pages as values. The last tests cover the variant that shows pictures in
// place of control bytes. Case structs print themselves through operator<<, so a failing parameter
// appears by its name.
struct ByteCase {
  const char* Name;
  TFontCharset Charset;
  std::uint8_t Byte;
  char32_t Expected;
  bool Defined;
  friend std::ostream& operator<<(std::ostream& out, const ByteCase& c) { return out << c.Name; }
};

class ByteToUnicodeTest : public testing::TestWithParam<ByteCase> {};

// Both functions are checked for each case because they answer separately. An undefined byte still
// converts, to its own value: 0x81 under ANSI_CHARSET gives 0x81, and only ByteIsDefined tells it
// from a real character.
TEST_P(ByteToUnicodeTest, NamesTheCodePageCharacter) {
  const ByteCase& c = GetParam();
  // The casts make a failure print numbers rather than character types.
  EXPECT_EQ(static_cast<unsigned>(ByteToUnicode(c.Charset, c.Byte)), static_cast<unsigned>(c.Expected));
  EXPECT_EQ(ByteIsDefined(c.Charset, c.Byte), c.Defined);
}

// A charset number without a table, such as 77, reads as Western, so 0x80 gives the euro sign. The
// symbol charset counts each sampled byte as undefined and returns it unchanged. Vietnamese has
// separate bytes for letters and tone marks, so 'a' and 0xEC must each convert alone, the latter
// to the combining mark U+0301.
INSTANTIATE_TEST_SUITE_P(
    Samples, ByteToUnicodeTest,
    testing::Values(ByteCase{"AnsiEuro", ANSI_CHARSET, 0x80, U'\u20AC', true},
                    ByteCase{"DefaultEuro", DEFAULT_CHARSET, 0x80, U'\u20AC', true},
                    ByteCase{"DefaultAscii", DEFAULT_CHARSET, 'A', U'A', true},
                    ByteCase{"DefaultPerMille", DEFAULT_CHARSET, 0x89, U'\u2030', true},
                    ByteCase{"AnsiUndefined81", ANSI_CHARSET, 0x81, 0x81, false},
                    ByteCase{"OemShade", OEM_CHARSET, 0xB0, U'\u2591', true},
                    ByteCase{"OemBoxCorner", OEM_CHARSET, 0xC9, U'\u2554', true},
                    ByteCase{"CentralEuropeanSacute", EASTEUROPE_CHARSET, 0x8C, U'\u015A', true},
                    ByteCase{"CyrillicA", RUSSIAN_CHARSET, 0xC0, U'\u0410', true},
                    ByteCase{"CyrillicUndefined98", RUSSIAN_CHARSET, 0x98, 0x98, false},
                    ByteCase{"GreekAlpha", GREEK_CHARSET, 0xC1, U'\u0391', true},
                    ByteCase{"GreekUndefinedAA", GREEK_CHARSET, 0xAA, 0xAA, false},
                    ByteCase{"TurkishGbreve", TURKISH_CHARSET, 0xD0, U'\u011E', true},
                    ByteCase{"HebrewAlef", HEBREW_CHARSET, 0xE0, U'\u05D0', true},
                    ByteCase{"ArabicAlef", ARABIC_CHARSET, 0xC7, U'\u0627', true},
                    ByteCase{"BalticAogonek", BALTIC_CHARSET, 0xC0, U'\u0104', true},
                    ByteCase{"VietnameseAbreve", VIETNAMESE_CHARSET, 0xC3, U'\u0102', true},
                    ByteCase{"VietnameseBaseLetter", VIETNAMESE_CHARSET, 'a', U'a', true},
                    ByteCase{"VietnameseToneMark", VIETNAMESE_CHARSET, 0xEC, U'\u0301', true},
                    ByteCase{"ThaiKoKai", THAI_CHARSET, 0xA1, U'\u0E01', true},
                    ByteCase{"ThaiUndefinedDB", THAI_CHARSET, 0xDB, 0xDB, false},
                    ByteCase{"SymbolKeepsTheByte", SYMBOL_CHARSET, 0xC0, 0xC0, false},
                    // The last byte of each table, where a loop one short would stop.
                    ByteCase{"WesternLastByte", DEFAULT_CHARSET, 0xFF, U'\u00FF', true},
                    ByteCase{"CentralEuropeanLastByte", EASTEUROPE_CHARSET, 0xFF, U'\u02D9', true},
                    ByteCase{"CyrillicLastByteIsYa", RUSSIAN_CHARSET, 0xFF, U'\u044F', true},
                    ByteCase{"GreekLastByteUndefined", GREEK_CHARSET, 0xFF, 0xFF, false},
                    ByteCase{"TurkishLastByte", TURKISH_CHARSET, 0xFF, U'\u00FF', true},
                    ByteCase{"HebrewLastByteUndefined", HEBREW_CHARSET, 0xFF, 0xFF, false},
                    ByteCase{"ArabicLastByte", ARABIC_CHARSET, 0xFF, U'\u06D2', true},
                    ByteCase{"BalticLastByte", BALTIC_CHARSET, 0xFF, U'\u02D9', true},
                    ByteCase{"VietnameseLastByte", VIETNAMESE_CHARSET, 0xFF, U'\u00FF', true},
                    ByteCase{"ThaiLastByteUndefined", THAI_CHARSET, 0xFF, 0xFF, false},
                    ByteCase{"OemLastByteIsNoBreakSpace", OEM_CHARSET, 0xFF, U'\u00A0', true},
                    ByteCase{"SymbolLastByte", SYMBOL_CHARSET, 0xFF, 0xFF, false},
                    ByteCase{"UnknownCharsetReadsAsWestern", 77, 0x80, U'\u20AC', true}),
    [](const testing::TestParamInfo<ByteCase>& info) { return info.param.Name; });

// One expected row of the charset list. The script name is compared literally, including case, and
// the key is the lower-case form that later supplies the iconv test names.
struct CharsetName {
  TFontCharset Charset;
  const char* ScriptName;
  const char* Key;
};

TEST(KnownCharsets, WesternFirstThenEveryScriptByItsDialogName) {
  const CharsetName expected[] = {
      {DEFAULT_CHARSET, "Western", "western"},     {EASTEUROPE_CHARSET, "Central European", "central-european"},
      {RUSSIAN_CHARSET, "Cyrillic", "cyrillic"},   {GREEK_CHARSET, "Greek", "greek"},
      {TURKISH_CHARSET, "Turkish", "turkish"},     {HEBREW_CHARSET, "Hebrew", "hebrew"},
      {ARABIC_CHARSET, "Arabic", "arabic"},        {BALTIC_CHARSET, "Baltic", "baltic"},
      {VIETNAMESE_CHARSET, "Vietnamese", "vietnamese"}, {THAI_CHARSET, "Thai", "thai"},
      {OEM_CHARSET, "OEM/DOS", "oem"},             {SYMBOL_CHARSET, "Symbol", "symbol"},
  };
  // The size check catches an extra entry, which the lookups below would miss, since they only ask
  // for expected charsets.
  ASSERT_EQ(KnownCharsets().size(), std::size(expected));
  EXPECT_EQ(KnownCharsets().front().Charset, DEFAULT_CHARSET);
  for (const CharsetName& e : expected) {
    const CharsetInfo* info = FindCharset(e.Charset);
    // Fatal on purpose: the lines below dereference the pointer.
    ASSERT_NE(info, nullptr) << e.ScriptName;
    EXPECT_STREQ(info->ScriptName, e.ScriptName);
    EXPECT_STREQ(info->Key, e.Key);
    // Checks both directions at once: the symbol charset must have no code page, and each other
    // charset must have one.
    EXPECT_EQ(info->CodePage == nullptr, e.Charset == SYMBOL_CHARSET) << e.ScriptName;
  }
}

TEST(KnownCharsets, AnsiSharesWesternAndUnknownCharsetsAreNotListed) {
  // The pointers themselves are compared, so ANSI_CHARSET must lead to the very entry listed for
  // DEFAULT_CHARSET, not to a second one with equal contents.
  EXPECT_EQ(FindCharset(ANSI_CHARSET), FindCharset(DEFAULT_CHARSET));
  // Lookup reports an unlisted charset as null, whereas ByteToUnicode falls back to Western for
  // one, so callers of FindCharset need a null check.
  EXPECT_EQ(FindCharset(128), nullptr);
}

// Each script's table against the iconv program run on its own for every
// byte: the character it prints, or its refusal for a byte the code page leaves
// undefined.
class IconvProgram : public testing::TestWithParam<CharsetInfo> {};

TEST_P(IconvProgram, GivesEveryByteOfTheTable) {
  const std::string iconv = FindProgram("iconv");
  ASSERT_FALSE(iconv.empty()) << "no iconv program (package libc-bin)";
  const CodePage page(GetParam().Charset);
  const TempDir dir;
  // One file is reused for all 256 runs; each pass overwrites it with a single byte.
  const std::string input = dir.File("byte");
  for (unsigned b = 0; b < 256; ++b) {
    // The count-and-character constructor keeps byte 0 as a string of length one; building from a
    // C string would lose it.
    ASSERT_TRUE(WriteWholeFile(input, std::string(1, static_cast<char>(b))));
    // UTF-32LE fixes the byte order and writes no byte order mark, so one converted character is
    // exactly four bytes of output.
    const ProgramRun run = RunProgram(iconv, {"-f", GetParam().CodePage, "-t", "UTF-32LE", input});
    // Success needs both a zero exit status and exactly four bytes. A byte that yields no output,
    // or more than one character, therefore counts as not converted.
    const bool converted = run.Status == 0 && run.Out.size() == 4;
    EXPECT_EQ(page.Defined(static_cast<std::uint8_t>(b)), converted) << GetParam().Key << " byte " << b << ": " << run.Err;
    if (!converted) continue;
    // Going through unsigned char prevents sign extension: a byte of 0xAC held in a signed char
    // would otherwise fill the upper bits with ones.
    const auto at = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(run.Out[static_cast<std::size_t>(i)])); };
    // Assembles the value with the lowest byte first. For the euro sign the output is AC 20 00 00,
    // which gives 0xAC | 0x20 << 8 = 0x20AC.
    const char32_t expected = at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
    EXPECT_EQ(static_cast<unsigned>(page.ToUnicode(static_cast<std::uint8_t>(b))), static_cast<unsigned>(expected))
        << GetParam().Key << " byte " << b;
  }
}

// Leaves out entries with a null CodePage, since the sweep passes that field to iconv as the
// source encoding.
std::vector<CharsetInfo> CodePageCharsets() {
  std::vector<CharsetInfo> charsets;
  for (const CharsetInfo& info : KnownCharsets())
    if (info.CodePage != nullptr) charsets.push_back(info);
  return charsets;
}

INSTANTIATE_TEST_SUITE_P(KnownCharsets, IconvProgram, testing::ValuesIn(CodePageCharsets()),
                         [](const testing::TestParamInfo<CharsetInfo>& info) {
                           // GoogleTest parameter names may not contain a hyphen, so the key is
                           // turned into joined capitalised words: "central-european" becomes
                           // "CentralEuropean".
                           std::string name;
                           bool upper = true;
                           for (const char c : std::string_view(info.param.Key)) {
                             if (c == '-') {
                               upper = true;
                               continue;
                             }
                             // The arithmetic holds only for a lower-case ASCII letter at the
                             // start of a word; a key beginning a word with a digit would produce
                             // some other character.
                             name += upper ? static_cast<char>(c - 'a' + 'A') : c;
                             upper = false;
                           }
                           return name;
                         });

TEST(ByteToUnicode, EveryCodePageConvertsItsLettersAndLeavesAsciiAlone) {
  for (const CharsetInfo& info : KnownCharsets()) {
    if (info.CodePage == nullptr) continue;
    // Counts defined bytes of the upper half while the set collects their characters. Equal totals
    // at the end mean that no two of those bytes share a character.
    int defined = 0;
    std::set<char32_t> seen;
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      if (b < 0x80) {
        // The lower half must map to itself in each listed code page, control bytes included.
        EXPECT_EQ(ByteToUnicode(info.Charset, byte), b) << info.ScriptName;
      }
      if (b >= 0x80 && ByteIsDefined(info.Charset, byte)) {
        ++defined;
        seen.insert(ByteToUnicode(info.Charset, byte));
      }
    }
    // iconv must really have run: a missing converter would leave the upper half undefined.
    EXPECT_GT(defined, 90) << info.ScriptName;
    EXPECT_EQ(static_cast<int>(seen.size()), defined) << info.ScriptName << ": two bytes name one character";
  }
}

}  // namespace

namespace {

struct NamedCase {
  const char* Name;
  const char* Iconv;
  std::uint8_t Byte;
  char32_t Expected;
  friend std::ostream& operator<<(std::ostream& out, const NamedCase& c) { return out << c.Name; }
};

// Pages chosen by iconv name instead of by charset number.
class NamedCodePage : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedCodePage, MapsBytesAsIconvDoes) {
  std::string reason;
  // Named returns an empty optional on failure and explains it in reason, which the assertion
  // below prints.
  const std::optional<CodePage> page = CodePage::Named(GetParam().Iconv, reason);
  ASSERT_TRUE(page.has_value()) << reason;
  EXPECT_EQ(static_cast<unsigned>(page->ToUnicode(GetParam().Byte)), static_cast<unsigned>(GetParam().Expected));
  EXPECT_TRUE(page->Defined(GetParam().Byte));
  EXPECT_FALSE(page->Symbol());
}

// The EBCDIC case guards against assuming ASCII below 128: 0x40 is a space there, but '@' in
// ASCII. The Latin-1 case shows that a control character such as U+0085 still counts as defined,
// and "koi8-r" that a lower-case name is accepted.
INSTANTIATE_TEST_SUITE_P(
    Iconv, NamedCodePage,
    testing::Values(NamedCase{"Cp866CyrillicA", "CP866", 0x80, U'\u0410'},
                    NamedCase{"Koi8rSmallA", "KOI8-R", 0xC1, U'\u0430'},
                    NamedCase{"Cp850Eacute", "CP850", 0x82, U'\u00E9'},
                    NamedCase{"Latin9Euro", "ISO-8859-15", 0xA4, U'\u20AC'},
                    NamedCase{"Latin1Control", "ISO-8859-1", 0x85, U'\u0085'},
                    NamedCase{"MacRomanApple", "MACINTOSH", 0x80, U'\u00C4'},
                    NamedCase{"LowerCaseName", "koi8-r", 0xE1, U'\u0410'},
                    NamedCase{"EbcdicDiffersBelow128", "IBM037", 0x40, U' '}),
    [](const testing::TestParamInfo<NamedCase>& info) { return info.param.Name; });

struct RefusedCase {
  const char* Name;
  const char* Iconv;
  const char* Reason;
  friend std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.Name; }
};

class RefusedCodePage : public testing::TestWithParam<RefusedCase> {};

// Only a fragment of the message is required, so its other wording may change without breaking the
// test.
TEST_P(RefusedCodePage, SaysWhy) {
  std::string reason;
  EXPECT_FALSE(CodePage::Named(GetParam().Iconv, reason).has_value());
  EXPECT_NE(reason.find(GetParam().Reason), std::string::npos) << reason;
}

// In UTF-8, bytes 0x80 to 0xBF only continue a character and 0xC0 and 0xC1 are never valid, so
// 0xC2 is the first that can begin a longer one. The "//TRANSLIT" suffix is an iconv conversion
// option, not part of a set's name, and is refused even though CP437 is a single-byte set.
INSTANTIATE_TEST_SUITE_P(
    Iconv, RefusedCodePage,
    testing::Values(RefusedCase{"Utf8", "UTF-8", "byte 0xC2 begins a character of several bytes"},
                    RefusedCase{"Gb2312", "EUC-CN", "begins a character of several bytes"},
                    RefusedCase{"Utf16", "UTF-16LE", "not a single-byte character set"},
                    RefusedCase{"Unknown", "NO-SUCH-SET", "iconv does not know"},
                    RefusedCase{"Empty", "", "not a character set name"},
                    RefusedCase{"Translit", "CP437//TRANSLIT", "not a character set name"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

TEST(CodePageValue, ACharsetAndItsPageNamedToIconvMapAlikeAndEqualNamesAreEqual) {
  std::string reason;
  const std::optional<CodePage> cp1251 = CodePage::Named("CP1251", reason);
  ASSERT_TRUE(cp1251.has_value()) << reason;
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // The mapping is compared byte by byte, undefined bytes included; whether the two objects
    // compare equal is not asserted.
    EXPECT_EQ(cp1251->ToUnicode(byte), CodePage(RUSSIAN_CHARSET).ToUnicode(byte)) << b;
    EXPECT_EQ(cp1251->Defined(byte), CodePage(RUSSIAN_CHARSET).Defined(byte)) << b;
  }
  // Two separate lookups of one name must give equal values.
  EXPECT_EQ(*cp1251, *CodePage::Named("CP1251", reason));
  EXPECT_EQ(CodePage(ANSI_CHARSET), CodePage(DEFAULT_CHARSET));
  EXPECT_FALSE(CodePage(RUSSIAN_CHARSET) == CodePage(GREEK_CHARSET));
  EXPECT_TRUE(CodePage(SYMBOL_CHARSET).Symbol());
}

}  // namespace

namespace {

// What the IBM PC shows for 0x01..0x1F and 0x7F, as Unicode's table of the
// PC's graphic characters (IBMGRAPH) gives them.
constexpr char32_t PcPictures[32] = {
    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼', U'►',
    U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼', U'⌂',
};

TEST(PcGraphics, NameThePcsPicturesForTheControlBytesAndLeaveTheRest) {
  std::string error;
  // The first base is built from a charset and always holds a value; the other two come from iconv
  // names and may be empty, with the reason left in error.
  for (const std::optional<CodePage>& base : {std::optional<CodePage>(CodePage(OEM_CHARSET)), CodePage::Named("CP850", error),
                                             CodePage::Named("CP866", error)}) {
    ASSERT_TRUE(base.has_value()) << error;
    const CodePage pc = base->WithPcGraphics();
    // Adds the page's name to failures in this pass, since the byte number alone would not tell
    // the three bases apart.
    SCOPED_TRACE(base->Name());
    EXPECT_TRUE(pc.PcGraphics());
    EXPECT_FALSE(base->PcGraphics()) << "the code page itself is unchanged";
    EXPECT_EQ(pc.Name(), base->Name());
    // The names match but the pages differ, so equality has to take the pictures into account and
    // a name alone does not identify a page.
    EXPECT_NE(pc, *base);
    EXPECT_EQ(pc, base->WithPcGraphics()) << "one variant per code page";
    // Applying the variant twice changes nothing further.
    EXPECT_EQ(pc.WithPcGraphics(), pc);
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      const bool picture = (b >= 0x01 && b <= 0x1F) || b == 0x7F;
      // The table has no entry for byte 0, which keeps the base mapping. Byte 0x01 uses index 0,
      // 0x1F index 30, and 0x7F takes the last slot, 31.
      const char32_t expected = !picture ? base->ToUnicode(byte) : PcPictures[b == 0x7F ? 31 : b - 1];
      EXPECT_EQ(static_cast<unsigned>(pc.ToUnicode(byte)), static_cast<unsigned>(expected)) << "byte " << b;
      // A picture makes its byte defined whatever the base says; other bytes keep the base's
      // answer.
      EXPECT_EQ(pc.Defined(byte), picture || base->Defined(byte)) << "byte " << b;
    }
  }
}

TEST(PcGraphics, IconvsCodePage437KeepsTheControlsAndTheSymbolCharsetStaysAsItIs) {
  const CodePage oem(OEM_CHARSET);
  // Without the variant, control bytes convert to themselves. Byte 0 is left out, as it has no
  // picture in either form.
  for (unsigned b = 1; b < 0x20; ++b) EXPECT_EQ(static_cast<unsigned>(oem.ToUnicode(static_cast<std::uint8_t>(b))), b);
  EXPECT_EQ(static_cast<unsigned>(oem.ToUnicode(0x7F)), 0x7Fu);
  const CodePage symbol(SYMBOL_CHARSET);
  // For the symbol charset the request is a no-op: the result equals the original and does not
  // report pictures.
  EXPECT_EQ(symbol.WithPcGraphics(), symbol);
  EXPECT_FALSE(symbol.WithPcGraphics().PcGraphics());
}

}  // namespace
