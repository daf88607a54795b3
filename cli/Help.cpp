// SPDX-License-Identifier: MIT
#include "Help.h"

#include "Capture.h"
#include "Layout.h"
#include "Options.h"
#include "OutputFormats.h"
#include "Version.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// --help's lines stay within 79 columns, each option's text starting at column 24.
constexpr std::size_t HelpWidth = 79;
// Continuation lines have 79 - 24 = 55 columns for text. HelpEntry keeps at least two of the 24
// columns as a gap, so an option of up to 22 characters shares its line with the text. HelpList
// indents its names two columns further than this.
constexpr std::size_t HelpIndent = 24;

// Words wrapped within HelpWidth, the first line after `lead`, the others
// indented by `indent`.
std::string Wrapped(std::string lead, std::string_view text, std::size_t indent) {
  // Text is broken at spaces only and widths are counted in bytes, so `column` matches the screen
  // only for ASCII text without newlines. A newline inside `text` would count as part of a word
  // and leave `column` too high.
  std::string out = std::move(lead);
  // The lead may already hold a line break, put there by HelpEntry for a long option, so only what
  // follows the last newline counts as used. A 23-character option, a newline and 24 spaces make
  // 48 characters with the newline at 23: 48 - 23 - 1 = 24.
  const std::size_t lineStart = out.rfind('\n');
  std::size_t column = lineStart == std::string::npos ? out.size() : out.size() - lineStart - 1;
  // True until a word is put on the current line; indentation and lead don't count. The first word
  // therefore gets no space before it, and the lead must bring its own gap.
  bool lineEmpty = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The last word has no space after it, and npos + 1 wraps round to 0: substr would return the
    // same text again and the loop would never end. Emptying the view ends it.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Leading, trailing and doubled spaces give empty words; skipping them collapses each run into
    // one space.
    if (word.empty()) continue;
    // The 1 is the space before the word. At column 70 a word of 8 characters still fits, 70 + 1 +
    // 8 = 79, and one of 9 moves down. On an empty line the test is skipped, so a word too long
    // for any line is written whole past the limit rather than after a blank line.
    if (!lineEmpty && column + 1 + word.size() > HelpWidth) {
      out.append("\n").append(indent, ' ');
      // Must equal the spaces just appended, or the later width tests on this line go wrong.
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  // Each result ends its own line, so callers join entries without adding newlines. An empty text
  // gives the lead alone and a newline.
  return out + "\n";
}

// An option and what it does; an option too long for its column puts the text
// on the next line.
std::string HelpEntry(std::string_view option, std::string_view text) {
  std::string lead(option);
  // The 2 is the least gap between option and text. "  -f, --font NAME|FILE" has 22 characters, 22
  // + 2 = 24, and stays on the line; "      --chars-from FILE" has 23 and sends its text to the
  // next one.
  if (lead.size() + 2 > HelpIndent)
    lead.append("\n").append(HelpIndent, ' ');
  else
    lead.resize(HelpIndent, ' ');
  // In both cases the last line of the lead is now exactly HelpIndent wide, so the first line of
  // text aligns with the wrapped ones.
  return Wrapped(std::move(lead), text, HelpIndent);
}

// The names an option takes, one a line under it, each with what it is.
struct HelpItem {
  // Views that own nothing: the characters must stay alive until HelpList has copied them into its
  // result.
  std::string_view Name;
  std::string_view Text;
};
std::string HelpList(const std::vector<HelpItem>& items) {
  // A first pass finds the longest name, since the text column is shared by all the items and must
  // be known before the first is written.
  std::size_t widest = 0;
  for (const HelpItem& item : items) widest = std::max(widest, item.Name.size());
  std::string text;
  for (const HelpItem& item : items) {
    std::string lead(HelpIndent + 2, ' ');
    // Pads every name to widest + 2. The unsigned subtraction can't go below 2, because `widest`
    // is at least each name's size.
    lead.append(item.Name).append(widest + 2 - item.Name.size(), ' ');
    // The indent repeats the lead's width. With a longest name of 6, a name of 3 gives 26 + 3 + 5
    // = 34 columns, and the indent is 24 + 2 + 6 + 2 = 34.
    text += Wrapped(std::move(lead), item.Text, HelpIndent + 2 + widest + 2);
  }
  // No items give an empty string, without even a newline.
  return text;
}

std::string FormatHelp() {
  std::vector<HelpItem> items;
  // Entries keep the order of OutputFormats(), and one added there appears in the help without a
  // change here.
  for (const FormatSpec& format : OutputFormats()) items.push_back({format.Name, format.Help});
  return HelpList(items);
}

// Printed once, under the --layout of the output options; the --layout for reading back doesn't
// repeat the list.
std::string LayoutHelp() {
  std::vector<HelpItem> items;
  for (const LayoutSpec& spec : Layouts()) items.push_back({spec.Name, spec.Use});
  return HelpList(items);
}

}  // namespace

// Limits, several defaults and the format names each option goes with are taken from constants and
// functions, so the text follows them. Others are plain words to be edited by hand, such as
// "default strips", "default western" and the depths "1, 2, 4 or 8".
std::string UsageText() {
  const std::string sizes = std::to_string(MinPointSize) + " to " + std::to_string(MaxPointSize);
  const std::string cellSide = std::to_string(MaxCellSide);
  // Starting from a std::string makes each + that follows append to a string. The usage lines, the
  // section headings and the last two lines don't pass through Wrapped, so their width has to be
  // watched by hand. FormatHelp and LayoutHelp must directly follow the entries that end in a
  // colon, whose lists they are.
  return std::string("Usage: ") + ProgramName + " [OPTION]...\n" +
         "  or:  " + ProgramName + " --view FILE --cell WxH [OPTION]...\n" +
         "  or:  " + ProgramName + " --list-fonts\n" +
         Wrapped({}, "Draw the 256 codes of a font, or a set of its characters, as one-bit or grey glyphs in a "
                     "common cell and write them as a font file: the headerless file the Tarnby window saves, or "
                     "one of the formats below.", 0) +
         "\nFont:\n" +
         HelpEntry("  -f, --font NAME|FILE", "family name, or a font file given by its path "
                                             "(default \"MS Sans Serif\", as the window starts)") +
         HelpEntry("  -s, --size PT", "size in points at 96 dpi, " + sizes + " (default " +
                                          std::to_string(DefaultPointSize) + ")") +
         HelpEntry("      --pixels N", "in place of --size, an em of N pixels, " + std::to_string(MinPixelSize) +
                                           " to " + std::to_string(MaxPixelSize) +
                                           "; a bitmap font must have a strike of N pixels") +
         HelpEntry("      --bold, --italic, --underline, --strikeout", "the style and the effects") +
         HelpEntry("      --script NAME", "code page of the 256 codes (default western): " + ScriptKeys()) +
         HelpEntry("      --encoding NAME", "any single-byte character set iconv knows, in place of --script: "
                                            "CP866, KOI8-R, CP850, ISO-8859-15, MACINTOSH") +
         HelpEntry("      --pc-graphics", "draw codes 0x01-0x1F and 0x7F as the IBM PC's pictures "
                                         "(smileys, card suits, arrows) rather than as spaces") +
         HelpEntry("      --cell tight", "a cell as wide as the widest glyph, however wide the em") +
         HelpEntry("      --bpp N", "bits per pixel, 1, 2, 4 or 8 (default 1, or the lowest the format holds): "
                                    "1 is ink where the face draws pure black, 2 to 8 are grey, the coverage of "
                                    "anti-aliased drawing; with --format " +
                                        FormatNames(FormatOption::Depth) + ", and grey goes only into --layout " +
                                        LayoutNames(8) + ", chosen for it by default") +
         "\nCharacters, in place of the 256 codes:\n" +
         HelpEntry("      --chars SET", "Unicode characters by code point, in hexadecimal: "
                                        "U+0020-U+007E,U+00B0,0x2190-0x2193; or all, every character the face "
                                        "has") +
         HelpEntry("      --chars-from FILE", "every character of a UTF-8 text ('-' is standard input) but control "
                                              "characters (newlines, tabs) and U+FEFF; adds to --chars") +
         HelpEntry("      --require-chars", "fail when the face lacks one of them, rather than leave it out with "
                                            "a warning") +
         "\nOutput:\n" +
         HelpEntry("  -o, --output FILE", "the font file; '-' is standard output, which is also used when "
                                          "--show, --preview and --info are not given") +
         HelpEntry("      --format FORMAT", "the font file's format (default " + std::string(DefaultFormat().Name) +
                                                "):") +
         FormatHelp() +
         HelpEntry("      --name NAME", "with --format " + FormatNames(FormatOption::Name) +
                                            ", the name the file declares (default: the face's full name and the "
                                            "cell); no C keyword, main or reserved name") +
         HelpEntry("      --widths", "with --format " + FormatNames(FormatOption::Widths) +
                                         ", also an array of the 256 advance widths") +
         HelpEntry("      --compress", "with --format " + FormatNames(FormatOption::Compress) +
                                           " and --bpp 2 or 4, bitmaps compressed as LVGL's converter writes "
                                           "them: smaller, slower to draw, and LVGL needs LV_USE_FONT_COMPRESSED") +
         HelpEntry("      --layout NAME", "with --format " + FormatNames(FormatOption::Layout) +
                                              ", the byte order of the font file (default strips):") +
         LayoutHelp() +
         HelpEntry("      --preview FILE", "a PNG sheet of the glyphs, 16 to a row, at most " +
                                               std::to_string(MaxPreviewSide) + " pixels on a side") +
         HelpEntry("      --scale N", "preview pixels per glyph pixel, 1 to " + std::to_string(MaxPreviewScale) +
                                          " (default " + std::to_string(DefaultPreviewScale) + ")") +
         HelpEntry("      --show", "glyphs as text art: '#' ink, '.' background; grey as '.', ':', '+' and '#' "
                                  "for none, up to a third, two thirds and all of full ink") +
         HelpEntry("      --codes RANGE", "codes for --show and --preview: 65, 0x41-0x5A, 0x30-0x39,0x41; with "
                                          "--format " + FormatNames(FormatOption::CodeRange) +
                                              ", the lowest to the highest of them; with --format " +
                                              FormatNames(FormatOption::CodeSubset) + ", only those") +
         HelpEntry("      --info", "the resolved face file, style, characters, sizes, cell, depth, layout, baseline, "
                                   "ink shift, widest advance, the face's notice, what the font file holds and its "
                                   "size") +
         "\nReading back:\n" +
         HelpEntry("      --view FILE", "read a font file back, then --show or --preview it; '-' is standard input") +
         HelpEntry("      --cell WxH", "its cell, W a multiple of 8, both up to " + cellSide + ", for example 16x16") +
         HelpEntry("      --layout NAME", "the layout it was written in (default strips)") +
         HelpEntry("      --bpp N", "its bits per pixel (default 1); grey files are rows") +
         "\n" +
         HelpEntry("      --list-fonts", "list the installed families and exit") +
         HelpEntry("  -h, --help", "display this help and exit") +
         HelpEntry("      --version", "output version information and exit") +
         "\n" +
         Wrapped({}, "Binary data is not written to a terminal. Files are put in place only when the whole run "
                     "has succeeded; an output may not be an input or another output.", 0) +
         "\n" +
         Wrapped({}, "Exit status: 0 on success, 1 when a capture or a write fails, 2 for a usage error.", 0) +
         "\n" +
         "Report bugs to: <" + TarnbyBugReports + ">\n" +
         PackageName + " home page: <" + TarnbyHomepage + ">\n";
}

std::string VersionText() {
  return std::string(ProgramName) + " (" + PackageName + ") " + TarnbyVersion + "\n" +
         TarnbyCopyright + "\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
