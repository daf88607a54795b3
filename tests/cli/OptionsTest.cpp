// SPDX-License-Identifier: MIT
#include "CSource.h"
#include "Options.h"
#include "OutputFormats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// ParseOptions receives views, not copies. The tables below fill them from string literals, which
// last for the whole program, so what the options keep cannot dangle.
ParseOutcome Parse(const std::vector<std::string_view>& args) { return ParseOptions(args); }

// One command line that must parse, together with the checks on what it gives. Check looks at the
// fields that its arguments should change and often at defaults they should leave alone.
struct AcceptedCase {
  const char* Name;
  // The arguments as main would pass them on, without the program's name.
  std::vector<std::string_view> Args;
  std::function<void(const DumpOptions&)> Check;
};

// GoogleTest picks this up by the type of its argument. The struct holds a std::function, which
// has no readable form, so a failure shows the case's name instead.
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.Name; }

// The fixture holds no state: each case is parsed from scratch, so no option can leak from one
// case into the next.
class AcceptedCommandLine : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheRunItAsksFor) {
  const ParseOutcome outcome = Parse(GetParam().Args);
  // Must be an ASSERT: the checks read through o.Format and o.Encoding, and after a failed parse
  // nothing here says that they are set.
  ASSERT_TRUE(outcome.Ok()) << outcome.Error;
  GetParam().Check(outcome.Options);
}

// Builds the expected set. Order and repeats make no difference, so a case can list its codes in
// the order in which the command line gives them.
CodeSet Codes(std::initializer_list<int> codes) {
  CodeSet set;
  for (int c : codes) set.set(static_cast<std::size_t>(c));
  return set;
}

// Each case's name becomes part of a test name, so it must be unique and without spaces or
// hyphens.
INSTANTIATE_TEST_SUITE_P(
    Options, AcceptedCommandLine,
    testing::Values(
        AcceptedCase{"NothingWritesTheStartupFontToStandardOutput", {},
                     [](const DumpOptions& o) {
                       // An empty command line is a complete request: it dumps all 256 codes in
                       // the bin format to standard output. These defaults are what the later
                       // cases depart from.
                       EXPECT_EQ(o.Mode, RunMode::Dump);
                       EXPECT_EQ(o.Font, "");
                       EXPECT_EQ(o.PointSize, 8);
                       EXPECT_EQ(o.Style, TFontStyles{});
                       EXPECT_EQ(o.Charset, DEFAULT_CHARSET);
                       EXPECT_EQ(o.Output, "-");
                       // Format points to a row of the format table, so the row is identified by
                       // its name.
                       EXPECT_EQ(o.Format->Name, "bin");
                       EXPECT_TRUE(o.Codes.all());
                     }},
        AcceptedCase{"ShortOptionsTakeTheNextArgument", {"-f", "DejaVu Sans", "-s", "12", "-o", "out.bin"},
                     [](const DumpOptions& o) {
                       EXPECT_EQ(o.Font, "DejaVu Sans");
                       EXPECT_EQ(o.PointSize, 12);
                       EXPECT_EQ(o.Output, "out.bin");
                     }},
        AcceptedCase{"ShortOptionsTakeAnAttachedValue", {"-fTerminus", "-s16", "-oout.bin"},
                     [](const DumpOptions& o) {
                       // An attached value begins right after the option's letter, with no equals
                       // sign: -s16 is size 16.
                       EXPECT_EQ(o.Font, "Terminus");
                       EXPECT_EQ(o.PointSize, 16);
                       EXPECT_EQ(o.Output, "out.bin");
                     }},
        AcceptedCase{"LongOptionsTakeAnEqualsValue", {"--font=Liberation Mono", "--size=48", "--output=-"},
                     [](const DumpOptions& o) {
                       // All that follows the equals sign is the value, spaces included. In
                       // --output=- the dash is therefore a value, although a dash standing alone
                       // is refused as a stray argument.
                       EXPECT_EQ(o.Font, "Liberation Mono");
                       EXPECT_EQ(o.PointSize, 48);
                       EXPECT_EQ(o.Output, "-");
                     }},
        AcceptedCase{"UniquePrefixNamesTheOption", {"--scr", "greek", "--out", "x", "--forma", "c"},
                     [](const DumpOptions& o) {
                       // A long option may be cut short as long as one option alone begins that
                       // way. "--scr" can only be --script, whereas "--s" is refused as ambiguous
                       // in the table further down. A new option that begins with "scr", "out" or
                       // "forma" would break this case.
                       EXPECT_EQ(o.Charset, GREEK_CHARSET);
                       EXPECT_EQ(o.Output, "x");
                       EXPECT_EQ(o.Format->Name, "c");
                     }},
        AcceptedCase{"LayoutTightCellAndWidths",
                     {"--layout", "pages", "--cell", "tight", "--format", "c", "--widths", "-o", "f.c"},
                     [](const DumpOptions& o) {
                       EXPECT_EQ(o.Mode, RunMode::Dump);
                       // --widths is accepted here because the format is c. The rejected cases
                       // show it refused with bin and gfx.
                       EXPECT_EQ(o.Layout, FontLayout::Pages);
                       EXPECT_TRUE(o.TightCell);
                       EXPECT_TRUE(o.Widths);
                     }},
        AcceptedCase{"StripsAndTheWindowsCellByDefault", {"-o", "f.bin"},
                     [](const DumpOptions& o) {
                       // Strips is the default for 1 bit a pixel only. The grey cases near the end
                       // of this table expect rows.
                       EXPECT_EQ(o.Layout, FontLayout::Strips);
                       EXPECT_FALSE(o.TightCell);
                       EXPECT_FALSE(o.Widths);
                     }},
        AcceptedCase{"ViewReadsInTheLayoutGiven", {"--view", "f", "--cell", "8x12", "--layout", "rows-lsb", "--show"},
                     [](const DumpOptions& o) {
                       EXPECT_EQ(o.Mode, RunMode::View);
                       EXPECT_EQ(o.Layout, FontLayout::RowsLsb);
                       // A height of 12 is fine here because rows-lsb does not cut the cell into
                       // pages. The same cell is refused with --layout columns, which needs a
                       // multiple of 8.
                       EXPECT_EQ(o.CellHeight, 12);
                     }},
        AcceptedCase{"SmallestSize", {"-s", "6"}, [](const DumpOptions& o) { EXPECT_EQ(o.PointSize, 6); }},
        AcceptedCase{"EffectsAddUp", {"--bold", "--italic", "--underline", "--strikeout"},
                     [](const DumpOptions& o) {
                       // The parentheses around the braced list are needed: the preprocessor does
                       // not see braces as grouping and would split the macro's arguments at the
                       // commas.
                       EXPECT_EQ(o.Style, (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
                       // The text lists the effects in a fixed order that messages and headers can
                       // rely on.
                       EXPECT_EQ(StyleText(o.Style), "bold italic underline strikeout");
                     }},
        AcceptedCase{"ScriptNamesItsCharset", {"--script", "cyrillic"},
                     [](const DumpOptions& o) {
                       // The script's word and its charset constant are both kept, since they
                       // differ: "cyrillic" selects RUSSIAN_CHARSET.
                       EXPECT_EQ(o.Charset, RUSSIAN_CHARSET);
                       EXPECT_EQ(o.ScriptKey, "cyrillic");
                     }},
        AcceptedCase{"OemScript", {"--script=oem"}, [](const DumpOptions& o) { EXPECT_EQ(o.Charset, OEM_CHARSET); }},
        AcceptedCase{"ViewFromStandardInput", {"--view", "-", "--cell", "8x16", "--show"},
                     [](const DumpOptions& o) {
                       // A lone dash is accepted as the value of --view, where it means standard
                       // input. The parser must take it as the option's value before it looks for
                       // stray arguments.
                       EXPECT_EQ(o.Mode, RunMode::View);
                       EXPECT_EQ(o.ViewFile, "-");
                     }},
        AcceptedCase{"GfxTypeNameForACArray", {"--format", "c", "--name", "GFXfont", "-o", "f.c"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.ArrayName, "GFXfont"); }},
        AcceptedCase{"NameThatOnlyBeginsLikeAStdintType", {"--format", "gfx", "--name", "uint8", "-o", "f.h"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.ArrayName, "uint8"); }},
        AcceptedCase{"NameThatOnlyBeginsWithAKeyword", {"--format", "c", "--name", "int8", "-o", "f.c"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.ArrayName, "int8"); }},
        AcceptedCase{"CSourceWithName", {"--format", "c", "--name", "font_8x16", "-o", "f.c"},
                     [](const DumpOptions& o) {
                       // The underscore inside font_8x16 is allowed. A leading one, a trailing one
                       // or two in a row are refused, because the name or one derived from it
                       // would be reserved.
                       EXPECT_EQ(o.Format->Name, "c");
                       EXPECT_EQ(o.ArrayName, "font_8x16");
                     }},
        AcceptedCase{"EveryContainerFormat", {"--format", "bdf"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.Format->Name, "bdf"); }},
        AcceptedCase{"Psf2", {"--format=psf"}, [](const DumpOptions& o) { EXPECT_EQ(o.Format->Name, "psf"); }},
        AcceptedCase{"Psf1", {"--format=psf1"}, [](const DumpOptions& o) { EXPECT_EQ(o.Format->Name, "psf1"); }},
        AcceptedCase{"GfxWithANameAndARange", {"--format", "gfx", "--name", "Font8", "--codes", "0x20-0x7E"},
                     [](const DumpOptions& o) {
                       EXPECT_EQ(o.Format->Name, "gfx");
                       EXPECT_EQ(o.ArrayName, "Font8");
                       // Both ends of a range belong to it: 0x7E - 0x20 + 1 = 126 - 32 + 1 = 95.
                       EXPECT_EQ(o.Codes.count(), 95u);
                     }},
        AcceptedCase{"EncodingTakesAnyIconvSingleByteSet", {"--encoding", "CP866"},
                     [](const DumpOptions& o) {
                       // The encoding is optional, so it must be checked before the arrow below
                       // reads through it. An ASSERT inside a lambda leaves the lambda, which is
                       // enough here because nothing follows the call.
                       ASSERT_TRUE(o.Encoding.has_value());
                       EXPECT_EQ(o.EncodingName, "CP866");
                       // Two codes from different parts of CP866, a Cyrillic capital at 0x80 and a
                       // shade block at 0xB0, show that the table was really filled through iconv
                       // and is not Latin-1, where both would map to themselves.
                       EXPECT_EQ(o.Encoding->ToUnicode(0x80), U'\u0410');
                       EXPECT_EQ(o.Encoding->ToUnicode(0xB0), U'\u2591');
                       // --encoding leaves the charset at its default. The two are separate ways
                       // to choose a code page, and giving both --script and --encoding is an
                       // error.
                       EXPECT_EQ(o.Charset, DEFAULT_CHARSET);
                     }},
        AcceptedCase{"AnyFormatWithInfoAloneWritesNoFontFile", {"--format", "c", "--widths", "--info"},
                     [](const DumpOptions& o) {
                       // --info counts as a use of the format, so --format and --widths are
                       // accepted without an output. With --show alone the same --format is
                       // refused.
                       EXPECT_EQ(o.Format->Name, "c");
                       EXPECT_TRUE(o.Info);
                       // Asking for information replaces the default of writing to standard
                       // output, where the font file and the text would be mixed.
                       EXPECT_EQ(o.Output, "");
                     }},
        AcceptedCase{"ShowAloneWritesNoFontFile", {"--show"},
                     [](const DumpOptions& o) {
                       EXPECT_TRUE(o.Show);
                       // As with --info, the default of "-" must give way, because the picture
                       // itself goes to standard output. Asking for both explicitly is an error.
                       EXPECT_EQ(o.Output, "");
                     }},
        AcceptedCase{"PreviewAloneWritesNoFontFile", {"--preview", "p.png", "--scale", "4"},
                     [](const DumpOptions& o) {
                       // --scale is valid here only because --preview is present. Its range is 1
                       // to 16.
                       EXPECT_EQ(o.Preview, "p.png");
                       EXPECT_EQ(o.Scale, 4);
                       EXPECT_EQ(o.Output, "");
                     }},
        AcceptedCase{"InfoAloneWritesNoFontFile", {"--info"},
                     [](const DumpOptions& o) {
                       EXPECT_TRUE(o.Info);
                       EXPECT_EQ(o.Output, "");
                     }},
        AcceptedCase{"CodesReplaceTheDefaultAndAddUp", {"--show", "--codes", "0x41-0x43", "--codes", "97,0x30"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.Codes, Codes({0x41, 0x42, 0x43, 97, 0x30})); }},
        AcceptedCase{"ViewWithCell", {"--view", "f.bin", "--cell", "8x16", "--show", "--script", "cyrillic"},
                     [](const DumpOptions& o) {
                       // --script may accompany --view, unlike --bold, --encoding and --pixels,
                       // which the rejected cases refuse there.
                       EXPECT_EQ(o.Mode, RunMode::View);
                       EXPECT_EQ(o.ViewFile, "f.bin");
                       // The cell is taken from the command line since the mode reads a file and
                       // makes no capture that could supply one. Width comes first: 8x16 is 8
                       // across and 16 down.
                       EXPECT_EQ(o.CellWidth, 8);
                       EXPECT_EQ(o.CellHeight, 16);
                       EXPECT_EQ(o.Output, "");
                     }},
        AcceptedCase{"DoubleDashEndsOptionsWithNothingAfter", {"--show", "--"},
                     [](const DumpOptions& o) { EXPECT_TRUE(o.Show); }},
        AcceptedCase{"ListFonts", {"--list-fonts"}, [](const DumpOptions& o) { EXPECT_EQ(o.Mode, RunMode::ListFonts); }},
        AcceptedCase{"HelpWinsOverWhatFollows", {"--help", "--bogus", "-s", "99"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.Mode, RunMode::Help); }},
        AcceptedCase{"ShortHelp", {"-h"}, [](const DumpOptions& o) { EXPECT_EQ(o.Mode, RunMode::Help); }},
        AcceptedCase{"Version", {"--version"}, [](const DumpOptions& o) { EXPECT_EQ(o.Mode, RunMode::Version); }},
        AcceptedCase{"CharsNameASetInPlaceOfTheCodes", {"--chars", "U+0041-U+0043,0xB0", "--show"},
                     [](const DumpOptions& o) {
                       // Three fields together describe a set: whether one was asked for, whether
                       // it is "all", and the characters named so far. The files are kept apart in
                       // CharacterFiles.
                       EXPECT_TRUE(o.CharacterSetGiven);
                       EXPECT_FALSE(o.AllCharacters);
                       // Ranges and single code points are merged into one list, with both ends of
                       // the range included.
                       EXPECT_EQ(o.Characters.Characters(), (std::vector<char32_t>{0x41, 0x42, 0x43, 0xB0}));
                       EXPECT_TRUE(o.CharacterFiles.empty());
                     }},
        AcceptedCase{"CharsAndTextsAddUp",
                     {"--chars", "U+42", "--chars", "U+41", "--chars-from", "menu.txt", "--chars-from", "-", "--show"},
                     [](const DumpOptions& o) {
                       // U+42 is given before U+41 but comes out after it, so the set is ordered
                       // by code point and not by the command line.
                       EXPECT_EQ(o.Characters.Characters(), (std::vector<char32_t>{0x41, 0x42}));
                       // The file names keep the order given, and parsing only records them, so
                       // this case needs no menu.txt. The dash stands for standard input.
                       EXPECT_EQ(o.CharacterFiles, (std::vector<std::string>{"menu.txt", "-"}));
                     }},
        AcceptedCase{"CharsAllIsResolvedLater", {"--chars", "all", "--preview", "p.png"},
                     [](const DumpOptions& o) {
                       EXPECT_TRUE(o.CharacterSetGiven);
                       // "all" means every character the face maps, which the parser cannot know.
                       // It sets a flag and leaves the list empty, so code that uses the options
                       // must look at the flag before it takes an empty list for an empty set.
                       EXPECT_TRUE(o.AllCharacters);
                       EXPECT_TRUE(o.Characters.Empty());
                     }},
        AcceptedCase{"CharsFromAloneIsASet", {"--chars-from", "strings.txt", "--require-chars", "--show"},
                     [](const DumpOptions& o) {
                       // A set may come from text files alone. CharacterSetGiven must then be true
                       // although no --chars was read, and --require-chars depends on it.
                       EXPECT_TRUE(o.CharacterSetGiven);
                       EXPECT_TRUE(o.RequireCharacters);
                       EXPECT_EQ(o.CharacterFiles, std::vector<std::string>{"strings.txt"});
                     }},
        AcceptedCase{"NoSetByDefault", {"--show"},
                     [](const DumpOptions& o) {
                       EXPECT_FALSE(o.CharacterSetGiven);
                       EXPECT_FALSE(o.RequireCharacters);
                       // Zero stands for "not given". It cannot be confused with a request, since
                       // --pixels accepts 4 to 72.
                       EXPECT_EQ(o.PixelSize, 0);
                       EXPECT_FALSE(o.PcGraphics);
                     }},
        AcceptedCase{"PixelsInPlaceOfSize", {"--pixels", "16", "--show"},
                     [](const DumpOptions& o) { EXPECT_EQ(o.PixelSize, 16); }},
        AcceptedCase{"FewestPixels", {"--pixels=4"}, [](const DumpOptions& o) { EXPECT_EQ(o.PixelSize, 4); }},
        AcceptedCase{"MostPixels", {"--pixels=72"}, [](const DumpOptions& o) { EXPECT_EQ(o.PixelSize, 72); }},
        AcceptedCase{"PcGraphicsWithTheOemScript", {"--script", "oem", "--pc-graphics"},
                     [](const DumpOptions& o) {
                       // --pc-graphics needs a code page. The oem script supplies one, as does
                       // --encoding in the next case, while the symbol script is refused.
                       EXPECT_TRUE(o.PcGraphics);
                       EXPECT_EQ(o.Charset, OEM_CHARSET);
                     }},
        AcceptedCase{"PcGraphicsWithAnEncoding", {"--encoding", "CP866", "--pc-graphics"},
                     [](const DumpOptions& o) { EXPECT_TRUE(o.PcGraphics); }},
        AcceptedCase{"OneBitUnlessAsked", {"-o", "f.bin"}, [](const DumpOptions& o) { EXPECT_EQ(o.Depth, 1); }},
        AcceptedCase{"GreyWithoutALayoutGoesIntoRows", {"--bpp", "4", "-o", "f.bin"},
                     [](const DumpOptions& o) {
                       // A depth above 1 changes the default layout from strips to rows, the one
                       // layout that holds more than one bit a pixel. Naming another layout with
                       // it is an error.
                       EXPECT_EQ(o.Depth, 4);
                       EXPECT_EQ(o.Layout, FontLayout::Rows);
                     }},
        AcceptedCase{"GreyShownAloneNeedsNoLayout", {"--bpp", "2", "--show"},
                     [](const DumpOptions& o) {
                       // Nothing is written to a file here, so the depth affects only what is
                       // shown.
                       EXPECT_EQ(o.Depth, 2);
                       EXPECT_TRUE(o.Output.empty());
                     }},
        AcceptedCase{"GreyRowsReadBack", {"--view", "f", "--cell", "16x16", "--bpp", "8", "--show"},
                     [](const DumpOptions& o) {
                       // The default layout follows the depth when reading as well as when
                       // writing, so a grey file can be viewed without naming rows.
                       EXPECT_EQ(o.Mode, RunMode::View);
                       EXPECT_EQ(o.Depth, 8);
                       EXPECT_EQ(o.Layout, FontLayout::Rows);
                     }}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.Name); });

// One command line that must be refused, with the complete message. The parser's message has no
// "tarnby-dump: " in front, which the program's own output does have.
struct RejectedCase {
  const char* Name;
  // Some of these lines hold more than one doubtful option, which fixes the error that is reported
  // first.
  std::vector<std::string_view> Args;
  // Compared in full. Messages that list the choices, such as the scripts, formats or layouts,
  // must be updated here when one is added.
  const char* Message;
};

void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.Name; }

// Kept apart from the accepted fixture because the two take different parameter types, although
// both go through the same Parse.
class RejectedCommandLine : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedCommandLine, SaysWhatIsWrongInOneLine) {
  // The first error from the left decides: "font.bin --bogus" reports font.bin, and "--bogus
  // --help" reports --bogus. In the other order, --help ends the parsing and what follows is not
  // looked at, as an accepted case shows.
  const ParseOutcome outcome = Parse(GetParam().Args);
  ASSERT_FALSE(outcome.Ok());
  // The error is a std::string and the message a C string, so this compares the text and not
  // addresses. Control characters must come out escaped, which keeps a message on one line even
  // when a value contains a newline.
  EXPECT_EQ(outcome.Error, GetParam().Message);
}

// The array names are judged together with the format. GFXfont is refused for gfx, whose file uses
// that type, but accepted for c. Names derived from the given one count too: "font_" is refused
// because it leads to font__widths in c and to TARNBY_font__H in gfx, both with two underscores in
// a row. Keywords of C and of C++ are refused in either format.
INSTANTIATE_TEST_SUITE_P(
    Options, RejectedCommandLine,
    testing::Values(
        RejectedCase{"UnknownLongOption", {"--bogus"}, "unknown option '--bogus'"},
        RejectedCase{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        RejectedCase{"AmbiguousPrefix", {"--s", "8"}, "ambiguous option '--s'"},
        RejectedCase{"StrayArgument", {"font.bin"}, "unexpected argument 'font.bin'"},
        RejectedCase{"ArgumentAfterDoubleDash", {"--", "--show"}, "unexpected argument '--show'"},
        RejectedCase{"StrayArgumentBeforeABadOption", {"font.bin", "--bogus"}, "unexpected argument 'font.bin'"},
        RejectedCase{"LoneDashIsAnArgument", {"--show", "-"}, "unexpected argument '-'"},
        RejectedCase{"MissingValue", {"--size"}, "option --size needs a value"},
        RejectedCase{"MissingValueNamesTheWholeOption", {"--si"}, "option --size needs a value"},
        RejectedCase{"MissingShortValue", {"-o"}, "option -o needs a value"},
        RejectedCase{"ValueOnAFlag", {"--bold=yes"}, "option --bold takes no value"},
        RejectedCase{"SizeBelowRange", {"-s", "5"}, "size '5' is not a whole number of points from 6 to 48"},
        RejectedCase{"SizeAboveRange", {"-s", "49"}, "size '49' is not a whole number of points from 6 to 48"},
        RejectedCase{"SizeNotWhole", {"-s", "8.5"}, "size '8.5' is not a whole number of points from 6 to 48"},
        RejectedCase{"EmptyFont", {"--font="}, "the font name is empty"},
        RejectedCase{"UnknownScript", {"--script", "klingon"},
                     "unknown script 'klingon' (use one of: western, central-european, cyrillic, greek, "
                     "turkish, hebrew, arabic, baltic, vietnamese, thai, oem, symbol)"},
        RejectedCase{"UnknownFormat", {"--format", "hex"}, "unknown format 'hex' (use bin, c, bdf, psf, psf1, gfx, lvgl, u8g2, u8x8 or vlw)"},
        RejectedCase{"NameNotAnIdentifier", {"--format", "c", "--name", "8x16"},
                     "array name '8x16' is not a C identifier"},
        RejectedCase{"NameWithoutCFormat", {"--name", "font"},
                     "--name needs --format c, gfx, lvgl, u8g2 or u8x8; the bin format has no name to give"},
        RejectedCase{"ContainerWithNeitherOutputNorInfo", {"--format", "bdf", "--show"},
                     "--format needs --output or --info"},
        RejectedCase{"LayoutWithAContainer", {"--format", "psf", "--layout", "pages"},
                     "--layout needs --format bin or c; the psf format has its own order of bytes"},
        RejectedCase{"NameWithBdf", {"--format", "bdf", "--name", "font"},
                     "--name needs --format c, gfx, lvgl, u8g2 or u8x8; the bdf format has no name to give"},
        RejectedCase{"WidthsWithAContainer", {"--format", "gfx", "--widths", "-o", "f.h"},
                     "--widths needs --format c; the gfx format has no width table"},
        RejectedCase{"ScriptAndEncoding", {"--script", "oem", "--encoding", "CP866"},
                     "--script and --encoding exclude each other"},
        RejectedCase{"EncodingUnknown", {"--encoding", "NO-SUCH-SET"},
                     "encoding 'NO-SUCH-SET' cannot be used: iconv does not know the character set"},
        RejectedCase{"EncodingMultiByte", {"--encoding", "UTF-8"},
                     "encoding 'UTF-8' cannot be used: it is not a single-byte character set: byte 0xC2 begins a "
                     "character of several bytes"},
        RejectedCase{"EncodingShiftJis", {"--encoding", "SHIFT_JIS"},
                     "encoding 'SHIFT_JIS' cannot be used: it is not a single-byte character set: byte 0x81 begins a "
                     "character of several bytes"},
        RejectedCase{"EncodingTransliterating", {"--encoding", "CP866//TRANSLIT"},
                     "encoding 'CP866//TRANSLIT' cannot be used: not a character set name"},
        RejectedCase{"EncodingWithView", {"--view", "f", "--cell", "8x16", "--show", "--encoding", "CP866"},
                     "--view cannot be combined with --encoding"},
        RejectedCase{"NameIsAKeyword", {"--format", "c", "--name", "int", "-o", "f.c"},
                     "array name 'int' is a C keyword"},
        RejectedCase{"NameIsAC99Keyword", {"--format", "c", "--name", "restrict", "-o", "f.c"},
                     "array name 'restrict' is a C keyword"},
        RejectedCase{"NameIsAC11Keyword", {"--format", "c", "--name", "_Noreturn", "-o", "f.c"},
                     "array name '_Noreturn' is a C keyword"},
        RejectedCase{"NameIsMain", {"--format", "c", "--name", "main", "-o", "f.c"},
                     "array name 'main' is the name of the program's entry, main"},
        RejectedCase{"NameIsAC23Keyword", {"--format", "c", "--name", "bool", "-o", "f.c"},
                     "array name 'bool' is a C keyword"},
        RejectedCase{"NameIsACppKeyword", {"--format", "gfx", "--name", "class", "-o", "f.h"},
                     "array name 'class' is a C++ keyword"},
        RejectedCase{"NameIsACppAlternativeToken", {"--format", "c", "--name", "and", "-o", "f.c"},
                     "array name 'and' is a C++ keyword"},
        RejectedCase{"NameReservedByACapital", {"--format", "c", "--name", "_Font", "-o", "f.c"},
                     "array name '_Font' is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameReservedByALeadingUnderscoreAtFileScope", {"--format", "c", "--name", "_font", "-o", "f.c"},
                     "array name '_font' is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameReservedByTwoUnderscores", {"--format", "c", "--name", "__font", "-o", "f.c"},
                     "array name '__font' is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameReservedInCppByTwoUnderscoresInside", {"--format", "gfx", "--name", "my__font", "-o", "f.h"},
                     "array name 'my__font' is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameWhoseWidthTableCppReserves", {"--format", "c", "--name", "font_", "-o", "f.c"},
                     "array name 'font_' makes the file declare font__widths, which is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameWhoseGuardCppReserves", {"--format", "gfx", "--name", "font_", "-o", "f.h"},
                     "array name 'font_' makes the file declare TARNBY_font__H, which is reserved to the C and C++ implementations (it begins with an underscore or holds two in a row)"},
        RejectedCase{"NameIsTheFilesOwnMacro", {"--format", "c", "--name", "PROGMEM", "-o", "f.c"},
                     "array name 'PROGMEM' is used by the file itself"},
        RejectedCase{"NameIsTheGfxFontType", {"--format", "gfx", "--name", "GFXfont", "-o", "f.h"},
                     "array name 'GFXfont' is used by the file itself"},
        RejectedCase{"NameIsTheGfxGlyphType", {"--format", "gfx", "--name", "GFXglyph", "-o", "f.h"},
                     "array name 'GFXglyph' is used by the file itself"},
        RejectedCase{"NameIsAStdintType", {"--format", "gfx", "--name", "uint16_t", "-o", "f.h"},
                     "array name 'uint16_t' is reserved to the standard headers <stdint.h>, <stddef.h> and <inttypes.h>"},
        RejectedCase{"NameIsAStdintLimit", {"--format", "c", "--name", "INT8_MAX", "-o", "f.c"},
                     "array name 'INT8_MAX' is reserved to the standard headers <stdint.h>, <stddef.h> and <inttypes.h>"},
        RejectedCase{"NameIsAnInttypesFormat", {"--format", "c", "--name", "PRIu8", "-o", "f.c"},
                     "array name 'PRIu8' is reserved to the standard headers <stdint.h>, <stddef.h> and <inttypes.h>"},
        RejectedCase{"NameIsNull", {"--format", "gfx", "--name", "NULL", "-o", "f.h"},
                     "array name 'NULL' is reserved to the standard headers <stdint.h>, <stddef.h> and <inttypes.h>"},
        RejectedCase{"ScaleOutOfRange", {"--preview", "p.png", "--scale", "0"},
                     "scale '0' is not a whole number from 1 to 16"},
        RejectedCase{"ScaleWithoutPreview", {"--scale", "2"}, "--scale needs --preview"},
        RejectedCase{"CodesWithoutShowOrPreview", {"--codes", "65"},
                     "--codes needs --show, --preview or --format gfx, lvgl, u8g2, u8x8 or vlw"},
        RejectedCase{"LayoutWithLvgl", {"--format", "lvgl", "--layout", "rows", "-o", "f.c"},
                     "--layout needs --format bin or c; the lvgl format has its own order of bytes"},
        RejectedCase{"WidthsWithU8g2", {"--format", "u8g2", "--widths", "-o", "f.h"},
                     "--widths needs --format c; the u8g2 format has no width table"},
        RejectedCase{"CodesBackwards", {"--show", "--codes", "0x5A-0x41"},
                     "bad code range '0x5A-0x41' (examples: 65, 0x41-0x5A, 0x30-0x39,0x41)"},
        RejectedCase{"ShowAndFontFileOnStandardOutput", {"--show", "-o", "-"},
                     "--show and the font file cannot both go to standard output"},
        RejectedCase{"InfoAndFontFileOnStandardOutput", {"--info", "-o", "-"},
                     "--info and the font file cannot both go to standard output"},
        RejectedCase{"CellWidthNotAMultipleOfEight", {"--view", "f", "--cell", "15x16", "--show"},
                     "bad cell '15x16' (tight, or WxH with W a multiple of 8 and H from 1, both up to 72, for example 16x16)"},
        RejectedCase{"CellWithoutHeight", {"--view", "f", "--cell", "16", "--show"},
                     "bad cell '16' (tight, or WxH with W a multiple of 8 and H from 1, both up to 72, for example 16x16)"},
        // The capture's cells stop at 72 either way, and so do those read back.
        RejectedCase{"CellWiderThanTheSurface", {"--view", "f", "--cell", "80x16", "--show"},
                     "bad cell '80x16' (tight, or WxH with W a multiple of 8 and H from 1, both up to 72, for example 16x16)"},
        RejectedCase{"CellTallerThanTheSurface", {"--view", "f", "--cell", "8x73", "--show"},
                     "bad cell '8x73' (tight, or WxH with W a multiple of 8 and H from 1, both up to 72, for example 16x16)"},
        RejectedCase{"EmptyLongName", {"--=8"}, "unknown option '--=8'"},
        RejectedCase{"FormatWithOnlyAPreview", {"--format", "c", "--preview", "p.png"},
                     "--format needs --output or --info"},
        RejectedCase{"FormatWithOnlyShow", {"--format", "c", "--show"}, "--format needs --output or --info"},
        RejectedCase{"LayoutWithOnlyAPreview", {"--layout", "rows", "--preview", "p.png"}, "--layout needs --output or --info"},
        RejectedCase{"NameWithOnlyAPreview", {"--format", "c", "--name", "font", "--preview", "p.png"},
                     "--format needs --output or --info"},
        RejectedCase{"ControlCharactersInAValueAreEscaped", {"--script", "x\n\x1b[2J"},
                     "unknown script 'x'$'\\n\\033''[2J' (use one of: western, central-european, cyrillic, greek, "
                     "turkish, hebrew, arabic, baltic, vietnamese, thai, oem, symbol)"},
        RejectedCase{"ViewWithoutCell", {"--view", "f", "--show"}, "--view needs --cell WxH"},
        RejectedCase{"CellWithoutView", {"--cell", "8x16"},
                     "--cell WxH needs --view (to capture in a narrow cell, use --cell tight)"},
        RejectedCase{"UnknownLayout", {"--layout", "vertical"},
                     "unknown layout 'vertical' (use one of: strips, rows, rows-lsb, pages, pages-msb, columns)"},
        RejectedCase{"LayoutNamesAreWhole", {"--layout", "page"},
                     "unknown layout 'page' (use one of: strips, rows, rows-lsb, pages, pages-msb, columns)"},
        RejectedCase{"TightCellWithView", {"--view", "f", "--cell", "tight", "--show"},
                     "--cell tight chooses the capture's cell and cannot be used with --view; give the file's "
                     "cell as WxH"},
        RejectedCase{"WidthsWithoutCFormat", {"--widths", "-o", "f.bin"},
                     "--widths needs --format c; the bin format has no width table"},
        RejectedCase{"PagesOfAHeightNotInPages", {"--view", "f", "--cell", "8x12", "--layout", "columns", "--show"},
                     "layout columns cuts the cell into pages of 8 rows, so 8x12 does not fit it: the height "
                     "must be a multiple of 8"},
        RejectedCase{"ViewWithoutShowOrPreview", {"--view", "f", "--cell", "8x16"},
                     "--view needs --show or --preview"},
        RejectedCase{"ViewWithAFontChoice", {"--view", "f", "--cell", "8x16", "--show", "--bold"},
                     "--view cannot be combined with --bold"},
        RejectedCase{"ViewWithAnOutput", {"--view", "f", "--cell", "8x16", "--show", "-o", "x"},
                     "--view cannot be combined with --output"},
        RejectedCase{"DepthNoneOfTheFour", {"--bpp", "3"}, "bits per pixel '3' is none of 1, 2, 4 or 8"},
        RejectedCase{"DepthOfSixteen", {"--bpp", "16"}, "bits per pixel '16' is none of 1, 2, 4 or 8"},
        RejectedCase{"DepthNotANumber", {"--bpp", "grey"}, "bits per pixel 'grey' is none of 1, 2, 4 or 8"},
        RejectedCase{"GreyInStrips", {"--bpp", "4", "--layout", "strips", "-o", "f"},
                     "--bpp 4 needs --layout rows; the strips layout holds one bit a pixel"},
        RejectedCase{"GreyInRowsLsb", {"--format", "c", "--bpp", "2", "--layout", "rows-lsb", "-o", "f"},
                     "--bpp 2 needs --layout rows; the rows-lsb layout holds one bit a pixel"},
        RejectedCase{"GreyReadBackInPages", {"--view", "f", "--cell", "8x16", "--layout", "pages", "--bpp", "8", "--show"},
                     "--bpp 8 needs --layout rows; the pages layout holds one bit a pixel"},
        RejectedCase{"GreyInBdf", {"--format", "bdf", "--bpp", "4", "-o", "f"},
                     "--bpp 4 needs --format bin, c or lvgl; the bdf format holds one bit a pixel"},
        RejectedCase{"GreyOfFourBitsInVlw", {"--format", "vlw", "--bpp", "4", "-o", "f.vlw"},
                     "--bpp 4 needs --format bin, c or lvgl; the vlw format holds 8 bits a pixel"},
        RejectedCase{"OneBitInVlw", {"--format", "vlw", "--bpp", "1", "-o", "f.vlw"},
                     "--bpp 1 needs --format bin, c or lvgl; the vlw format holds 8 bits a pixel"},
        RejectedCase{"CompressedC", {"--format", "c", "--bpp", "4", "--compress", "-o", "f"},
                     "--compress needs --format lvgl; the c format has no compressed form"},
        RejectedCase{"CompressedOneBit", {"--format", "lvgl", "--compress", "-o", "f"},
                     "--compress needs --bpp 2 or 4; LVGL compresses no bitmap of 1 bit a pixel"},
        RejectedCase{"CompressedEightBits", {"--format", "lvgl", "--bpp", "8", "--compress", "-o", "f"},
                     "--compress needs --bpp 2 or 4; LVGL compresses no bitmap of 8 bits a pixel"},
        RejectedCase{"ListFontsWithMore", {"--list-fonts", "-s", "8"}, "--list-fonts takes no other options"},
        RejectedCase{"ErrorBeforeHelpWins", {"--bogus", "--help"}, "unknown option '--bogus'"},
        RejectedCase{"CharsEmpty", {"--chars", "", "--show"},
                     "--chars needs a set of characters, for example U+0020-U+007E,U+00B0"},
        RejectedCase{"CharsWithAnEmptyPart", {"--chars", "U+41,,U+42", "--show"},
                     "--chars 'U+41,,U+42' has an empty part (separate the parts by single commas)"},
        RejectedCase{"CharsWithABareNumber", {"--chars", "U+41, 65", "--show"},
                     "--chars: '65' is no code point or range (use U+XXXX or 0xXX, hexadecimal, a range such as U+0400-U+045F, or all)"},
        RejectedCase{"CharsWithALiteralCharacter", {"--chars", "A-Z", "--show"},
                     "--chars: 'A-Z' is no code point or range (use U+XXXX or 0xXX, hexadecimal, a range such as U+0400-U+045F, or all)"},
        RejectedCase{"CharsWithAReversedRange", {"--chars", "U+005A-U+0041", "--show"},
                     "--chars: the range 'U+005A-U+0041' ends before it starts"},
        RejectedCase{"CharsWithASurrogate", {"--chars", "U+D800", "--show"},
                     "--chars: 'U+D800' names a surrogate (U+D800 to U+DFFF), which is no character"},
        RejectedCase{"CharsPastUnicode", {"--chars", "0x110000", "--show"},
                     "--chars: '0x110000' goes past U+10FFFF, the last code point"},
        RejectedCase{"CharsPartAtFaultEscaped", {"--chars", "U+41,\x1b[2J", "--show"},
                     "--chars: $'\\033''[2J' is no code point or range (use U+XXXX or 0xXX, hexadecimal, a range such as U+0400-U+045F, or all)"},
        RejectedCase{"AllBesideOtherParts", {"--chars", "all,U+41", "--show"},
                     "--chars: 'all' takes every character the face maps and cannot be combined with others"},
        RejectedCase{"AllBesideAnotherChars", {"--chars", "all", "--chars", "U+41", "--show"},
                     "--chars: 'all' takes every character the face maps and cannot be combined with others"},
        RejectedCase{"AllBesideAText", {"--chars-from", "t.txt", "--chars", "all", "--show"},
                     "--chars: 'all' takes every character the face maps and cannot be combined with others"},
        RejectedCase{"CharsFromWithoutAName", {"--chars-from=", "--show"},
                     "--chars-from needs a file name ('-' for standard input)"},
        RejectedCase{"CharsWithAScript", {"--chars", "U+41", "--script", "greek", "--show"},
                     "--script chooses the code page of the 256 codes and does not apply to a set of characters"},
        RejectedCase{"CharsFromWithAnEncoding", {"--encoding", "CP866", "--chars-from", "t.txt", "--show"},
                     "--encoding chooses the code page of the 256 codes and does not apply to a set of characters"},
        RejectedCase{"CharsWithCodes", {"--chars", "U+41", "--show", "--codes", "65"},
                     "--codes chooses among the 256 codes; with a set of characters, --show, --preview and the font "
                     "file hold the set itself"},
        RejectedCase{"CharsWithPcGraphics", {"--chars", "U+41", "--show", "--pc-graphics"},
                     "--pc-graphics draws the control codes of a code page; in a set of characters, name the pictures "
                     "themselves (U+263A-U+263C, U+2190-U+2195)"},
        RejectedCase{"CharsWithView", {"--view", "f", "--cell", "8x16", "--show", "--chars", "U+41"},
                     "--view cannot be combined with --chars"},
        RejectedCase{"RequireCharsWithoutASet", {"--require-chars", "--show"},
                     "--require-chars needs a set of characters, from --chars or --chars-from"},
        RejectedCase{"PixelsTooFew", {"--pixels", "3"}, "pixel size '3' is not a whole number from 4 to 72"},
        RejectedCase{"PixelsTooMany", {"--pixels", "73"}, "pixel size '73' is not a whole number from 4 to 72"},
        RejectedCase{"PixelsWithAUnit", {"--pixels", "12px"}, "pixel size '12px' is not a whole number from 4 to 72"},
        RejectedCase{"PixelsAndSize", {"-s", "9", "--pixels", "12"}, "--size and --pixels exclude each other"},
        RejectedCase{"PixelsWithView", {"--view", "f", "--cell", "8x16", "--show", "--pixels", "8"},
                     "--view cannot be combined with --pixels"},
        RejectedCase{"PcGraphicsWithTheSymbolScript", {"--script", "symbol", "--pc-graphics"},
                     "--pc-graphics needs a code page; the symbol script draws the face's own pictures"}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return std::string(info.param.Name); });

// Every format of the table takes the options its row names, and refuses the
// others as a usage error that names it.
TEST(FormatOptions, GoWithTheFormatsThatTakeThemAndRefusalsNameTheFormat) {
  // --codes is useful to a format in either of two ways, so its entry carries both flags and a
  // format with one of them is enough.
  const FormatOptions codes{FormatOption::CodeRange, FormatOption::CodeSubset};
  // One row for each option that depends on the format. An option added to FormatOption needs a
  // row here to be tested, while a new format is picked up by the loop below.
  const struct {
    FormatOptions Option;  // a format that takes any of them takes the option
    std::vector<std::string_view> Args;
    // Not always the bare option: a refusal of --cell or --bpp includes the value, as in "--cell
    // tight needs".
    const char* Spelling;  // as a refusal names it
  } options[] = {{{FormatOption::Layout}, {"--layout", "rows"}, "--layout"},
                 {{FormatOption::TightCell}, {"--cell", "tight"}, "--cell tight"},
                 {{FormatOption::Widths}, {"--widths"}, "--widths"},
                 {{FormatOption::Name}, {"--name", "font"}, "--name"},
                 {codes, {"--codes", "0x20-0x7E"}, "--codes"},
                 {{FormatOption::Depth}, {"--bpp", "8"}, "--bpp 8"}};
  // The loop must bind by reference, because the addresses of the table's rows are compared below
  // and a copy would have another address.
  for (const FormatSpec& format : OutputFormats()) {
    // Looking a format up by name must lead back to this very row. It would fail if two rows
    // shared a name, and it is what makes the pointer comparison after parsing meaningful.
    ASSERT_EQ(FindFormat(format.Name), &format);
    for (const auto& [option, optionArgs, spelling] : options) {
      // The output is part of every command line. Without it, a format would be refused for having
      // neither --output nor --info, and that error would hide the one under test.
      std::vector<std::string_view> args = {"--format", format.Name, "-o", "f"};
      args.insert(args.end(), optionArgs.begin(), optionArgs.end());
      const ParseOutcome outcome = Parse(args);
      const std::string given = std::string(format.Name) + " with " + spelling;
      // One flag in common is enough. The table's row is thus the single source of what is
      // expected, and the parser is checked against it in both directions.
      if (format.Takes.Intersects(option)) {
        EXPECT_TRUE(outcome.Ok()) << given << ": " << outcome.Error;
        // The option must not have changed the format that was asked for.
        EXPECT_EQ(outcome.Options.Format, &format) << given;
      } else {
        // Also catches an option accepted by mistake, since a successful parse has no message that
        // begins this way. For bdf with --bpp 8 the message starts with "--bpp 8 needs ".
        EXPECT_TRUE(outcome.Error.starts_with(std::string(spelling) + " needs ")) << given << ": " << outcome.Error;
        // A refusal normally ends by naming the format, as in "the psf format has its own order of
        // bytes". The message for --codes lists what would make it valid and does not mention the
        // format given, so it is exempt in the next line.
        const bool namesFormat = outcome.Error.find("the " + std::string(format.Name) + " format ") != std::string::npos;
        EXPECT_TRUE(namesFormat || option == codes) << given << ": " << outcome.Error;
      }
    }
  }
}

// One text for ParseCodes. For a text that is not valid, Codes is empty, and the test does compare
// it: a refused text must leave no codes behind.
struct CodesCase {
  const char* Name;
  const char* Text;
  bool Valid;
  std::vector<int> Codes;
};

void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.Name; }

// Calls ParseCodes directly, without a command line, so the cases need no --show to make --codes
// acceptable.
class CodeRange : public testing::TestWithParam<CodesCase> {};

TEST_P(CodeRange, ChoosesTheCodesItNames) {
  CodeSet codes;
  // This passes for a refused text too, and the test then goes on to compare the sets. "65," must
  // therefore not leave 65 set, nor "250-256" the six codes that would have fitted.
  ASSERT_EQ(ParseCodes(GetParam().Text, codes), GetParam().Valid);
  CodeSet expected;
  // The codes are listed one by one and not as ranges, so the expected set does not depend on the
  // range logic under test.
  for (int c : GetParam().Codes) expected.set(static_cast<std::size_t>(c));
  EXPECT_EQ(codes, expected);
}

// The limits lie at 255 and 256: 0xFF is the last code accepted and 0x100 the first refused.
// Decimal and hexadecimal may be mixed in one list, and the prefix may be 0x or 0X. An empty text,
// an empty item, a sign, or a prefix without digits is an error and is not read as zero.
INSTANTIATE_TEST_SUITE_P(
    Options, CodeRange,
    testing::Values(CodesCase{"Decimal", "65", true, {65}},
                    CodesCase{"Hex", "0x41", true, {65}},
                    CodesCase{"UpperHexPrefix", "0X7f", true, {127}},
                    CodesCase{"Range", "0x41-0x44", true, {65, 66, 67, 68}},
                    CodesCase{"List", "0x30-0x31,65,0xFF", true, {48, 49, 65, 255}},
                    CodesCase{"PastTheTable", "0x100", false, {}},
                    CodesCase{"RangePastTheTable", "250-256", false, {}},
                    CodesCase{"Empty", "", false, {}},
                    CodesCase{"EmptyItem", "65,", false, {}},
                    CodesCase{"Negative", "-1", false, {}},
                    CodesCase{"Letters", "A", false, {}},
                    CodesCase{"HexPrefixAlone", "0x", false, {}}),
    [](const testing::TestParamInfo<CodesCase>& info) { return std::string(info.param.Name); });

// Has no parameter, since a case would have to list 256 codes. It can share the name CodeRange
// with the fixture because the parameterized tests are registered as Options/CodeRange.
TEST(CodeRange, WholeTableSetsEveryCode) {
  CodeSet codes;
  // Both ends are included, so this is 256 codes, the widest range that is accepted.
  ASSERT_TRUE(ParseCodes("0-255", codes));
  EXPECT_TRUE(codes.all());
}

// One text for ParseCell. Width and Height count only where Valid is true; the zeros in the other
// rows are fillers that the test does not read.
struct CellCase {
  const char* Name;
  const char* Text;
  bool Valid;
  int Width;
  int Height;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.Name; }

// Covers the WxH form alone. The word "tight" is an option value of its own and is tested with the
// command lines above.
class CellSize : public testing::TestWithParam<CellCase> {};

TEST_P(CellSize, TakesAWidthInWholeBytesAndAHeight) {
  // No valid cell has a side of -1, so a call that reports success without storing a size is
  // caught by the comparisons below.
  int width = -1;
  int height = -1;
  ASSERT_EQ(ParseCell(GetParam().Text, width, height), GetParam().Valid);
  // After a refusal the two outputs are not checked, so callers should not count on what they
  // hold. ParseCodes is tested more strictly in this respect.
  if (GetParam().Valid) {
    EXPECT_EQ(width, GetParam().Width);
    EXPECT_EQ(height, GetParam().Height);
  }
}

// The width must be a multiple of 8 from 8 to 72, and the height any number from 1 to 72, which is
// why 24x13 passes and 12x16 does not. "0x16" is read as a width of 0 and a height of 16, not as a
// hexadecimal number, and fails on the width. The separator is a lower-case x, and nothing may
// follow the height.
INSTANTIATE_TEST_SUITE_P(Options, CellSize,
                         testing::Values(CellCase{"ConsoleCell", "8x16", true, 8, 16},
                                         CellCase{"OddHeight", "24x13", true, 24, 13},
                                         CellCase{"Largest", "72x72", true, 72, 72},
                                         CellCase{"WiderThanTheSurface", "80x8", false, 0, 0},
                                         CellCase{"TallerThanTheSurface", "8x73", false, 0, 0},
                                         CellCase{"ZeroWidth", "0x16", false, 0, 0},
                                         CellCase{"WidthNotWholeBytes", "12x16", false, 0, 0},
                                         CellCase{"ZeroHeight", "8x0", false, 0, 0},
                                         CellCase{"TooLarge", "1032x8", false, 0, 0},
                                         CellCase{"CapitalX", "8X16", false, 0, 0},
                                         CellCase{"Trailing", "8x16x", false, 0, 0},
                                         CellCase{"Negative", "8x-16", false, 0, 0}),
                         [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.Name); });

}  // namespace
