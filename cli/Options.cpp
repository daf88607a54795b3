// SPDX-License-Identifier: MIT
#include "Options.h"

#include "CNames.h"
#include "Capture.h"
#include "CodePage.h"
#include "LvglFont.h"
#include "OutputFormats.h"
#include "Quoting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include <getopt.h>

namespace {

// The values also index Parser's seen_, which has as many slots as CommandOptions has rows, so
// each enumerator needs a row there and none may be given a number of its own.
enum class OptionId {
  Font, Size, Bold, Italic, Underline, StrikeOut, Script, Encoding,
  Output, Format, Name, Preview, Scale, Show, Codes, Info,
  View, Cell, ListFonts, Help, Version, Layout, Widths,
  Chars, CharsFrom, RequireChars, Pixels, PcGraphics, Depth, Compress,
};

// One row serves both of getopt's tables and the messages: LongOptions and ShortOptionLetters are
// built from it, and Refusal spells options by it.
struct CommandOption {
  std::string_view Long;  // points at a literal, so getopt may read it as a C string
  char Short;             // 0 when there is none
  bool TakesValue;
  OptionId Id;
};

// A row's position becomes its getopt code, while its Id says what it does, so rows may be
// reordered freely. The count must match the rows exactly: a larger one would leave blank options
// at the end that getopt_long would stop at or trip over.
constexpr std::array<CommandOption, 30> CommandOptions{{
    {"font", 'f', true, OptionId::Font},
    {"size", 's', true, OptionId::Size},
    {"bold", 0, false, OptionId::Bold},
    {"italic", 0, false, OptionId::Italic},
    {"underline", 0, false, OptionId::Underline},
    {"strikeout", 0, false, OptionId::StrikeOut},
    {"script", 0, true, OptionId::Script},
    {"encoding", 0, true, OptionId::Encoding},
    {"output", 'o', true, OptionId::Output},
    {"format", 0, true, OptionId::Format},
    {"name", 0, true, OptionId::Name},
    {"preview", 0, true, OptionId::Preview},
    {"scale", 0, true, OptionId::Scale},
    {"show", 0, false, OptionId::Show},
    {"codes", 0, true, OptionId::Codes},
    {"info", 0, false, OptionId::Info},
    {"view", 0, true, OptionId::View},
    {"cell", 0, true, OptionId::Cell},
    {"list-fonts", 0, false, OptionId::ListFonts},
    {"help", 'h', false, OptionId::Help},
    {"version", 0, false, OptionId::Version},
    {"layout", 0, true, OptionId::Layout},
    {"widths", 0, false, OptionId::Widths},
    {"chars", 0, true, OptionId::Chars},
    {"chars-from", 0, true, OptionId::CharsFrom},
    {"require-chars", 0, false, OptionId::RequireChars},
    {"pixels", 0, true, OptionId::Pixels},
    {"pc-graphics", 0, false, OptionId::PcGraphics},
    {"bpp", 0, true, OptionId::Depth},
    {"compress", 0, false, OptionId::Compress},
}};

// Options that only make sense when a font is captured.
constexpr std::array CaptureOnly{
    OptionId::Font,   OptionId::Size,     OptionId::Bold,      OptionId::Italic,       OptionId::Underline,
    OptionId::StrikeOut, OptionId::Output, OptionId::Format,   OptionId::Name,         OptionId::Info,
    OptionId::Widths, OptionId::Encoding, OptionId::Chars,     OptionId::CharsFrom,    OptionId::RequireChars,
    OptionId::Pixels, OptionId::PcGraphics, OptionId::Compress};

// Options that choose among the 256 codes of a code page, which a set of
// characters replaces.
constexpr std::array CodePageOnly{OptionId::Script, OptionId::Encoding, OptionId::Codes, OptionId::PcGraphics};

// getopt reports a long option by its place in the table counted from above every
// letter, so a refusal says which option it was and whether it was spelt long or short.
constexpr int LongCodeBase = 256;

// The array is one longer than CommandOptions because getopt_long stops at an all-zero entry,
// which the empty initialiser leaves at the end. The null flag makes getopt_long return the code
// itself: "size" is row 1, so it comes back as 257.
constexpr std::array<option, CommandOptions.size() + 1> LongOptions = [] {
  std::array<option, CommandOptions.size() + 1> table{};
  for (std::size_t i = 0; i < CommandOptions.size(); ++i) {
    const CommandOption& o = CommandOptions[i];
    table[i] = {o.Long.data(), o.TakesValue ? required_argument : no_argument, nullptr,
                LongCodeBase + static_cast<int>(i)};
  }
  return table;
}();

// '+' stops at the first argument that is not an option, so a stray argument is
// reported where it stands rather than after the options getopt would move past it;
// ':' keeps getopt quiet and tells a missing value from an unknown option.
std::string ShortOptionLetters() {
  std::string letters = "+:";
  for (const CommandOption& o : CommandOptions) {
    // Options without a letter are skipped, and a colon marks those that take a value. The present
    // table gives "+:f:s:o:h".
    if (o.Short != 0) letters.append(1, o.Short).append(o.TakesValue ? ":" : "");
  }
  return letters;
}

std::string Spelling(const CommandOption& option) { return std::string("--").append(option.Long); }

// Every enumerator has a row, so the first row is only a fallback that keeps the returned
// reference valid.
const CommandOption& OptionFor(OptionId id) {
  const auto found = std::ranges::find(CommandOptions, id, &CommandOption::Id);
  return found != CommandOptions.end() ? *found : CommandOptions.front();
}

// An option getopt returned, or named in optopt when it refused one.
const CommandOption& OptionForCode(int code) {
  // A long option's code leads straight to its row: 257 - 256 is row 1, "size". Smaller codes are
  // letters and are searched for.
  if (code >= LongCodeBase) return CommandOptions[static_cast<std::size_t>(code - LongCodeBase)];
  const auto found = std::ranges::find(CommandOptions, static_cast<char>(code), &CommandOption::Short);
  return found != CommandOptions.end() ? *found : CommandOptions.front();
}

// getopt returned '?' or ':' for the argument it stopped in; the message names the
// option as the table spells it, or as it was given when the table has no such option.
std::string Refusal(int code, std::span<const std::string_view> args) {
  // glibc leaves optopt at 0 when a long name matches nothing or is ambiguous. The index below
  // takes off 2: one because args lacks the program name that argv starts with, one because optind
  // is already past the argument. With "--foo" alone optind is 2, so args[0] is read.
  if (optopt == 0) {
    // A long name that starts no option or several; getopt has stepped past it.
    const std::string_view body = args[static_cast<std::size_t>(optind - 2)].substr(2);
    // Without '=' find gives npos and the whole body is the name; "foo=8" gives "foo".
    const std::string_view name = body.substr(0, body.find('='));
    // "--=8" names no option, though every name starts with its empty one.
    if (name.empty()) return "unknown option " + Quoted(std::string("--").append(body));
    // getopt would have accepted a prefix of a single option, so a refused name that still starts
    // some option must start several: "--sc" fits both --script and --scale.
    const bool prefix = std::ranges::any_of(
        CommandOptions, [name](const CommandOption& o) { return o.Long.starts_with(name); });
    return (prefix ? "ambiguous option " : "unknown option ") + Quoted("--" + std::string(name));
  }
  // A known letter is refused only for a missing value, which comes back as ':', so '?' with a
  // letter means the table has no such letter.
  if (optopt < LongCodeBase && code == '?') {
    return "unknown option " + Quoted(std::string("-") + static_cast<char>(optopt));
  }
  // What is left is a known option used wrongly: ':' for a missing value, as in "-s" at the end of
  // the line, or '?' for a long flag given one, as in "--bold=1". A letter is reported as a
  // letter, a long option by its full name even if it was abbreviated.
  const CommandOption& option = OptionForCode(optopt);
  const std::string spelling = optopt >= LongCodeBase ? Spelling(option) : std::string("-") + option.Short;
  return "option " + spelling + (code == ':' ? " needs a value" : " takes no value");
}

// Reads decimal, or hex after 0x, and accepts only text that is a number from end to end. A
// leading zero does not mean octal: "010" is 10. Signs are refused, and so is a value too large
// for unsigned.
std::optional<unsigned> ParseNumber(std::string_view text) {
  int base = 10;
  // Something must follow the prefix. A bare "0x" stays decimal, stops at the 'x' and is refused
  // below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it cannot use, so the end must be compared as
  // well: "65z" would otherwise pass as 65.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Decimal only, with both bounds allowed. Garbage, overflow and values out of range all give
// nullopt, so callers have one message for all of them.
std::optional<int> ParseBoundedInt(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}


// Holds the state of one parse and is meant for a single Run. Apply takes options in the order
// given and checks each value by itself; CheckCombination then judges them together, once defaults
// can be told from choices. The first error ends the work.
class Parser {
public:
  ParseOutcome Run(std::span<const std::string_view> args) {
    // getopt takes argv as main has it: a program name first, and strings it may write to.
    std::vector<std::string> strings{ProgramName};
    // The copies give getopt writable, null-terminated strings, which string views do not promise.
    // They live until Run returns, so optarg stays valid while Apply uses it.
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once every string is in place, since growing the vector could move
    // the strings and leave the pointers dangling.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    const std::string letters = ShortOptionLetters();
    opterr = 0;
    optind = 0;  // 0 rather than 1: glibc then also forgets a bundle left half read
    // The first error or the first --help or --version stops the reading, so "--help --foo" prints
    // the help while "--foo --help" reports --foo.
    while (outcome_.Ok() && !finished_) {
      const int code = getopt_long(argc, argv.data(), letters.c_str(), LongOptions.data(), nullptr);
      // The program name shifts argv by one against args: a lone "font.ttf" leaves optind at 1 and
      // is args[0]. Arguments after "--" are refused too, as the program takes none.
      if (code == -1) {
        // At an argument that is not an option, or past "--".
        if (optind < argc) Fail("unexpected argument " + Quoted(args[static_cast<std::size_t>(optind) - 1]));
        break;
      }
      if (code == '?' || code == ':') {
        Fail(Refusal(code, args));
      } else {
        const CommandOption& option = OptionForCode(code);
        // optarg is null for an option without a value, and a string_view must not be built from a
        // null pointer.
        Apply(option, option.TakesValue ? std::string_view(optarg) : std::string_view());
      }
    }
    // Help and version skip these checks, so they work even beside options that contradict each
    // other.
    if (outcome_.Ok() && !finished_) CheckCombination();
    return outcome_;
  }

private:
  // Stores the value of one option, and for most options a later one replaces an earlier one. A
  // bad value may still be stored after Fail, which does no harm because the outcome then carries
  // an error.
  void Apply(const CommandOption& option, std::string_view value) {
    DumpOptions& o = outcome_.Options;
    // Counted before the value is looked at, so within the switch the current option already
    // counts as seen.
    ++seen_[static_cast<std::size_t>(option.Id)];
    switch (option.Id) {
      case OptionId::Font:
        if (value.empty()) Fail("the font name is empty");
        o.Font = value;
        break;
      case OptionId::Size:
        if (const auto size = ParseBoundedInt(value, MinPointSize, MaxPointSize)) {
          o.PointSize = *size;
        } else {
          Fail("size " + Quoted(value) + " is not a whole number of points from " + std::to_string(MinPointSize) +
               " to " + std::to_string(MaxPointSize));
        }
        break;
      case OptionId::Bold: o.Style.Include(fsBold); break;
      case OptionId::Italic: o.Style.Include(fsItalic); break;
      case OptionId::Underline: o.Style.Include(fsUnderline); break;
      case OptionId::StrikeOut: o.Style.Include(fsStrikeOut); break;
      case OptionId::Script: SetScript(value); break;
      case OptionId::Encoding: SetEncoding(value); break;
      case OptionId::Output:
        if (value.empty()) Fail("the output file name is empty");
        o.Output = value;
        break;
      case OptionId::Format:
        if (const FormatSpec* format = FindFormat(value)) {
          o.Format = format;
        } else {
          Fail("unknown format " + Quoted(value) + " (use " + FormatNames() + ")");
        }
        break;
      case OptionId::Name: o.ArrayName = value; break;
      case OptionId::Preview:
        // "-" is refused here, unlike for --output: a preview goes to a named file only.
        if (value.empty() || value == "-") Fail("--preview needs a file name");
        o.Preview = value;
        break;
      case OptionId::Scale:
        if (const auto scale = ParseBoundedInt(value, 1, MaxPreviewScale)) {
          o.Scale = *scale;
        } else {
          Fail("scale " + Quoted(value) + " is not a whole number from 1 to 16");
        }
        break;
      case OptionId::Show: o.Show = true; break;
      case OptionId::Codes:
        // Repeated --codes add up; the first one replaces the default of all codes.
        if (!codesGiven_) o.Codes.reset();
        codesGiven_ = true;
        // ParseCodes adds to the set it is given, so "--codes 65 --codes 0x42" leaves 65 and 66
        // chosen.
        if (!ParseCodes(value, o.Codes)) {
          Fail("bad code range " + Quoted(value) + " (examples: 65, 0x41-0x5A, 0x30-0x39,0x41)");
        }
        break;
      case OptionId::Info: o.Info = true; break;
      case OptionId::View:
        if (value.empty()) Fail("--view needs a file name");
        o.ViewFile = value;
        break;
      case OptionId::Cell:
        // Assigned on every --cell, so a later WxH cancels an earlier "tight". "tight" never
        // reaches ParseCell and leaves the width and height as they were.
        o.TightCell = value == "tight";
        if (!o.TightCell && !ParseCell(value, o.CellWidth, o.CellHeight)) {
          Fail("bad cell " + Quoted(value) + " (tight, or WxH with W a multiple of 8 and H from 1, both up to " +
               std::to_string(MaxCellSide) + ", for example 16x16)");
        }
        break;
      case OptionId::Layout:
        if (const LayoutSpec* layout = FindLayout(value)) {
          o.Layout = layout->Id;
        } else {
          Fail("unknown layout " + Quoted(value) + " (use one of: " + LayoutNames() + ")");
        }
        break;
      case OptionId::Widths: o.Widths = true; break;
      case OptionId::Chars: AddCharacters(value); break;
      case OptionId::CharsFrom:
        if (value.empty()) Fail("--chars-from needs a file name ('-' for standard input)");
        // Only the name is kept here. The flag is set now so that CheckCombination knows a set was
        // asked for before any file has been read.
        o.CharacterSetGiven = true;
        o.CharacterFiles.emplace_back(value);
        break;
      case OptionId::RequireChars: o.RequireCharacters = true; break;
      case OptionId::Pixels:
        if (const auto pixels = ParseBoundedInt(value, MinPixelSize, MaxPixelSize)) {
          o.PixelSize = *pixels;
        } else {
          Fail("pixel size " + Quoted(value) + " is not a whole number from " + std::to_string(MinPixelSize) +
               " to " + std::to_string(MaxPixelSize));
        }
        break;
      case OptionId::PcGraphics: o.PcGraphics = true; break;
      case OptionId::Depth:
        // The range alone would let 3, 5, 6 and 7 through; IsPixelDepth narrows it to the depths
        // the message lists.
        if (const auto depth = ParseBoundedInt(value, 1, 8); depth && IsPixelDepth(*depth)) {
          o.Depth = *depth;
        } else {
          Fail("bits per pixel " + Quoted(value) + " is none of 1, 2, 4 or 8");
        }
        break;
      case OptionId::Compress: o.Compress = true; break;
      // Nothing to store: the count in seen_ is enough. CheckCombination sets the mode, because it
      // must first see whether other options were given.
      case OptionId::ListFonts: break;
      case OptionId::Help: Finish(RunMode::Help); break;
      case OptionId::Version: Finish(RunMode::Version); break;
    }
  }

  // Repeated --chars add up, and add to the characters of --chars-from.
  void AddCharacters(std::string_view text) {
    DumpOptions& o = outcome_.Options;
    const SetParseOutcome parsed = ParseCharacterSet(text);
    // A text that fails to parse adds nothing to the set.
    if (!parsed.Ok()) return Fail(SetFault(text, parsed));
    o.CharacterSetGiven = true;
    // Once one --chars has asked for all, later ones cannot take it back; CheckCombination refuses
    // the mixture.
    o.AllCharacters = o.AllCharacters || parsed.All;
    o.Characters.Add(parsed.Set);
  }

  // Shared with CheckCombination, so that "all" is refused in the same words whether it clashes
  // within one --chars or across several options.
  static std::string SetFault(std::string_view text, const SetParseOutcome& parsed) {
    return SetParseFault(parsed, text, "--chars", &Quoted);
  }

  // Sets the charset and its key together so that the two agree. The match is exact, and an
  // unknown key leaves the defaults in place.
  void SetScript(std::string_view key) {
    for (const CharsetInfo& info : KnownCharsets()) {
      if (key == info.Key) {
        outcome_.Options.Charset = info.Charset;
        outcome_.Options.ScriptKey = info.Key;
        return;
      }
    }
    Fail("unknown script " + Quoted(key) + " (use one of: " + ScriptKeys() + ")");
  }

  // Named explains a failure through reason and returns no code page, which is what is tested. The
  // name is kept as typed.
  void SetEncoding(std::string_view name) {
    std::string reason;
    outcome_.Options.Encoding = CodePage::Named(name, reason);
    outcome_.Options.EncodingName = name;
    if (!outcome_.Options.Encoding) Fail("encoding " + Quoted(name) + " cannot be used: " + reason);
  }

  // Help and version end the parse at once, as GNU tools do.
  void Finish(RunMode mode) {
    outcome_.Options.Mode = mode;
    finished_ = true;
  }

  // Keeps the first message and drops later ones, so callers may carry on after a failure. The
  // message must not be empty, since an empty Error means success.
  void Fail(std::string message) {
    if (outcome_.Ok()) outcome_.Error = std::move(message);
  }

  // Tells an option that was given from a default of the same value: "--size 8" changes nothing in
  // the options but still clashes with --pixels.
  [[nodiscard]] bool Seen(OptionId id) const { return seen_[static_cast<std::size_t>(id)] > 0; }
  [[nodiscard]] bool Repeated(OptionId id) const { return seen_[static_cast<std::size_t>(id)] > 1; }

  // Runs once all options are read, and stops at the first clash. The order matters: the depth is
  // settled before compression and layout are judged by it, and the view mode returns before the
  // font file's default destination is filled in.
  void CheckCombination() {
    DumpOptions& o = outcome_.Options;
    if (Seen(OptionId::ListFonts)) {
      for (const CommandOption& option : CommandOptions) {
        // --list-fonts is left out of its own check, so giving it twice is allowed.
        if (option.Id != OptionId::ListFonts && Seen(option.Id)) {
          return Fail("--list-fonts takes no other options");
        }
      }
      o.Mode = RunMode::ListFonts;
      return;
    }
    // The options a format may lack, each refused naming the format it was given with.
    const struct {
      FormatOption Option;
      bool Given;
      const char* Spelling;
      const char* Lack;  // after "the bdf format"
    } formatChoices[] = {
        {FormatOption::Name, Seen(OptionId::Name), "--name", "has no name to give"},
        {FormatOption::Widths, o.Widths, "--widths", "has no width table"},
        {FormatOption::Layout, Seen(OptionId::Layout), "--layout", "has its own order of bytes"},
        {FormatOption::TightCell, o.TightCell, "--cell tight", "keeps the cell of the em"},
        {FormatOption::Depth, Seen(OptionId::Depth), "--bpp", "holds one bit a pixel"},
        {FormatOption::Compress, o.Compress, "--compress", "has no compressed form"},
    };
    // The first unsupported option in the table's order is the one reported. Even "--bpp 1" is
    // refused by a format that does not take --bpp, although the depth itself would suit it.
    for (const auto& choice : formatChoices) {
      if (!choice.Given || o.Format->Has(choice.Option)) continue;
      // Grey names the formats that hold that depth, not all that take --bpp.
      if (choice.Option == FormatOption::Depth && o.Depth > 1)
        return Fail("--bpp " + std::to_string(o.Depth) + " needs --format " + FormatNamesHolding(o.Depth) + "; the " +
                    std::string(o.Format->Name) + " format " + choice.Lack);
      return Fail(std::string(choice.Spelling) + " needs --format " + FormatNames(choice.Option) + "; the " +
                  std::string(o.Format->Name) + " format " + choice.Lack);
    }
    // Replaces the default of 1 by what the format starts at. It has to come before the checks
    // below and before ChooseDepthLayout, which all read o.Depth.
    if (!Seen(OptionId::Depth)) o.Depth = o.Format->LowestDepth;
    if (!o.Format->HoldsDepth(o.Depth))
      return Fail("--bpp " + std::to_string(o.Depth) + " needs --format " + FormatNamesHolding(o.Depth) + "; the " +
                  std::string(o.Format->Name) + " format holds " + DepthNames(*o.Format) + " bits a pixel");
    if (o.Compress && !LvglCompresses(o.Depth))
      return Fail("--compress needs --bpp 2 or 4; LVGL compresses no bitmap of " + std::to_string(o.Depth) +
                  (o.Depth == 1 ? " bit" : " bits") + " a pixel");
    // Checked against what the chosen format's file declares and uses.
    if (Seen(OptionId::Name)) {
      // An empty fault means the name is usable. The test is on Seen, not on the name, so an empty
      // one given as "--name=" is checked too.
      if (const std::string fault = ArrayNameFault(o.ArrayName, o.Format->Names); !fault.empty())
        return Fail("array name " + Quoted(o.ArrayName) + " " + fault);
    }
    if (Seen(OptionId::Scale) && o.Preview.empty()) return Fail("--scale needs --preview");
    if (Seen(OptionId::Pixels) && Seen(OptionId::Size)) return Fail("--size and --pixels exclude each other");
    if (o.CharacterSetGiven) {
      // ParseCharacterSet sees one text at a time, so "--chars all --chars A" or "--chars all"
      // with --chars-from can only be caught here.
      if (o.AllCharacters && (Repeated(OptionId::Chars) || Seen(OptionId::CharsFrom))) {
        // The parser's own refusal of "all" beside other parts.
        SetParseOutcome beside;
        beside.Status = SetParseStatus::AllNotAlone;
        return Fail(SetFault("all", beside));
      }
      // Two of these options have messages of their own that say what to do instead; --script and
      // --encoding share the last one.
      for (OptionId id : CodePageOnly) {
        if (!Seen(id)) continue;
        const std::string spelling = Spelling(OptionFor(id));
        if (id == OptionId::Codes)
          return Fail("--codes chooses among the 256 codes; with a set of characters, --show, --preview and the "
                      "font file hold the set itself");
        if (id == OptionId::PcGraphics)
          return Fail("--pc-graphics draws the control codes of a code page; in a set of characters, name the "
                      "pictures themselves (U+263A-U+263C, U+2190-U+2195)");
        return Fail(spelling + " chooses the code page of the 256 codes and does not apply to a set of characters");
      }
    } else if (o.RequireCharacters) {
      return Fail("--require-chars needs a set of characters, from --chars or --chars-from");
    }
    if (o.PcGraphics && !o.Encoding && o.Charset == SYMBOL_CHARSET)
      return Fail("--pc-graphics needs a code page; the symbol script draws the face's own pictures");
    // Either ability is enough: a format that takes a range or a subset can use --codes. Otherwise
    // the codes must at least shape what --show or --preview draws.
    const FormatOptions takesCodes{FormatOption::CodeRange, FormatOption::CodeSubset};
    if (codesGiven_ && !o.Show && o.Preview.empty() && !o.Format->Takes.Intersects(takesCodes))
      return Fail("--codes needs --show, --preview or --format " + FormatNames(takesCodes));
    if (Seen(OptionId::Script) && Seen(OptionId::Encoding)) return Fail("--script and --encoding exclude each other");

    // Must come before the view checks: "--cell tight" counts as a given cell there, yet sets no
    // width or height to read the file with.
    if (o.TightCell && Seen(OptionId::View))
      return Fail("--cell tight chooses the capture's cell and cannot be used with --view; give the file's cell as WxH");
    // Entered with either half of the pair, so that --view without a cell and a WxH cell without
    // --view each get their own message.
    if (Seen(OptionId::View) || (Seen(OptionId::Cell) && !o.TightCell)) {
      if (!Seen(OptionId::View)) return Fail("--cell WxH needs --view (to capture in a narrow cell, use --cell tight)");
      if (!Seen(OptionId::Cell)) return Fail("--view needs --cell WxH");
      // Comes before the fit check because it may change o.Layout. It has already recorded the
      // error when it returns false.
      if (!ChooseDepthLayout()) return;
      // For example, a 16x12 cell does not fit a layout of 8-row pages, as 12 leaves a page half
      // filled; 16x16 makes two whole pages.
      if (!LayoutFitsCell(o.Layout, o.CellWidth, o.CellHeight))
        return Fail("layout " + std::string(LayoutSpecOf(o.Layout).Name) + " cuts the cell into pages of 8 rows, so " +
                    std::to_string(o.CellWidth) + "x" + std::to_string(o.CellHeight) +
                    " does not fit it: the height must be a multiple of 8");
      for (OptionId id : CaptureOnly) {
        if (Seen(id)) return Fail("--view cannot be combined with " + Spelling(OptionFor(id)));
      }
      // Reading a file back writes no font file, so without one of these the run would produce
      // nothing.
      if (!o.Show && o.Preview.empty()) return Fail("--view needs --show or --preview");
      o.Mode = RunMode::View;
      return;
    }

    // Asked for nothing else, the font file goes to standard output.
    if (o.Output.empty() && !o.Show && o.Preview.empty() && !o.Info) o.Output.assign(1, '-');
    // The default above picks "-" only when neither --show nor --info was given, so these two
    // refusals concern an explicit "--output -".
    if (o.Output == "-" && o.Show) return Fail("--show and the font file cannot both go to standard output");
    if (o.Output == "-" && o.Info) return Fail("--info and the font file cannot both go to standard output");
    // The format and what it takes shape the font file alone; --info tells
    // what the file would hold.
    if (Seen(OptionId::Format) && o.Output.empty() && !o.Info) return Fail("--format needs --output or --info");
    // With no other output asked for, Output is already "-" by now. This therefore refuses
    // --layout beside --show or --preview alone, where no font file is made or described.
    if (Seen(OptionId::Layout) && o.Output.empty() && !o.Info) return Fail("--layout needs --output or --info");
    // The result can be ignored: a failure is already recorded and nothing follows. Formats with
    // their own order of bytes leave o.Layout alone.
    if (o.Format->Has(FormatOption::Layout)) ChooseDepthLayout();
  }

  // Grey goes only into the layouts that take it; without --layout, the
  // first of them is chosen.
  bool ChooseDepthLayout() {
    DumpOptions& o = outcome_.Options;
    // A layout that already takes the depth is kept, whether it was given or is the default.
    if (LayoutTakesDepth(o.Layout, o.Depth)) return true;
    // A layout the user named is never swapped for another; the clash is reported instead.
    if (Seen(OptionId::Layout)) {
      Fail("--bpp " + std::to_string(o.Depth) + " needs --layout " + LayoutNames(o.Depth) + "; the " +
           std::string(LayoutSpecOf(o.Layout).Name) + " layout holds one bit a pixel");
      return false;
    }
    for (const LayoutSpec& spec : Layouts()) {
      if (!LayoutTakesDepth(spec.Id, o.Depth)) continue;
      o.Layout = spec.Id;
      break;
    }
    return true;
  }

  ParseOutcome outcome_;
  std::array<int, CommandOptions.size()> seen_{};  // how often each option was given
  // Tells the first --codes from later ones. seen_ cannot simply be asked with Seen there, as
  // Apply has already counted the current one.
  bool codesGiven_ = false;
  // Set by Finish: stops the loop and skips CheckCombination without being an error.
  bool finished_ = false;
};

}  // namespace

// Each call gets a fresh Parser, so no option carries over from an earlier parse.
ParseOutcome ParseOptions(std::span<const std::string_view> args) { return Parser().Run(args); }

// Collects into a set of its own and merges it only at the end, so a bad item leaves codes
// untouched. "0x30-0x39,0x41" adds 48 to 57 and 65.
bool ParseCodes(std::string_view text, CodeSet& codes) {
  CodeSet chosen;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = ParseNumber(item.substr(0, dash));
    // A single code is a range of one. With a dash both ends are required: "65-" and "-65" leave
    // one side empty and are refused.
    const auto last = dash == std::string_view::npos ? first : ParseNumber(item.substr(dash + 1));
    // Both ends are tested for presence before they are read. As last is at most 255 and first is
    // no larger, the loop stays within the 256 codes.
    if (!first || !last || *first > *last || *last > 255) return false;
    for (unsigned code = *first; code <= *last; ++code) chosen.set(code);
    if (comma == std::string_view::npos) break;
    // A trailing comma leaves an empty text, which the next round refuses as no number; an empty
    // list fails the same way.
    text.remove_prefix(comma + 1);
  }
  codes |= chosen;
  return true;
}

// Writes width and height only when both are good. The 'x' must be lower case, and a second one is
// refused because "8x8" is no whole number for the height.
bool ParseCell(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  // The lower bound of 8 rules out 0, which would pass the test for a multiple of 8; that test
  // then refuses widths such as 12.
  const auto w = ParseBoundedInt(text.substr(0, x), 8, MaxCellSide);
  const auto h = ParseBoundedInt(text.substr(x + 1), 1, MaxCellSide);
  if (!w || !h || *w % 8 != 0) return false;
  width = *w;
  height = *h;
  return true;
}

// Lists the keys in the order of KnownCharsets, the same table SetScript searches, so the message
// offers exactly what is accepted.
std::string ScriptKeys() {
  std::string keys;
  for (const CharsetInfo& info : KnownCharsets()) {
    if (!keys.empty()) keys += ", ";
    keys += info.Key;
  }
  return keys;
}
