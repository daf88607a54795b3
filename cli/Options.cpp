#include "Options.h"

#include "Capture.h"
#include "CodePage.h"
#include "Quoting.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace {

enum class OptionId {
  Font, Size, Bold, Italic, Underline, StrikeOut, Script,
  Output, Format, Name, Preview, Scale, Show, Codes, Info,
  View, Cell, ListFonts, Help, Version,
};

struct OptionSpec {
  std::string_view Long;
  char Short;  // 0 when there is none
  bool TakesValue;
  OptionId Id;
};

constexpr std::array<OptionSpec, 20> Specs{{
    {"font", 'f', true, OptionId::Font},
    {"size", 's', true, OptionId::Size},
    {"bold", 0, false, OptionId::Bold},
    {"italic", 0, false, OptionId::Italic},
    {"underline", 0, false, OptionId::Underline},
    {"strikeout", 0, false, OptionId::StrikeOut},
    {"script", 0, true, OptionId::Script},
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
}};

// Options that only make sense when a font is captured.
constexpr std::array CaptureOnly{OptionId::Font,   OptionId::Size,      OptionId::Bold,
                                 OptionId::Italic, OptionId::Underline, OptionId::StrikeOut,
                                 OptionId::Output, OptionId::Format,    OptionId::Name,
                                 OptionId::Info};

std::string Spelling(const OptionSpec& spec) { return std::string("--").append(spec.Long); }

const OptionSpec& SpecOf(OptionId id) {
  for (const OptionSpec& spec : Specs) {
    if (spec.Id == id) return spec;
  }
  return Specs.front();
}

// Exact names win; otherwise a prefix must name one option only.
const OptionSpec* FindLong(std::string_view name, std::string& error) {
  const OptionSpec* found = nullptr;
  int matches = 0;
  for (const OptionSpec& spec : Specs) {
    if (spec.Long == name) return &spec;
    if (spec.Long.starts_with(name)) {
      found = &spec;
      ++matches;
    }
  }
  if (matches == 1) return found;
  error = (matches == 0 ? "unknown option " : "ambiguous option ") + Quoted("--" + std::string(name));
  return nullptr;
}

const OptionSpec* FindShort(char letter) {
  for (const OptionSpec& spec : Specs) {
    if (spec.Short == letter) return &spec;
  }
  return nullptr;
}

std::optional<unsigned> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> ParseBoundedInt(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string ScriptKeys() {
  std::string keys;
  for (const CharsetInfo& info : KnownCharsets()) {
    if (!keys.empty()) keys += ", ";
    keys += info.Key;
  }
  return keys;
}

class Parser {
public:
  ParseOutcome Run(std::span<const std::string_view> args) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && outcome_.Ok() && !finished_; ++i) {
      const std::string_view arg = args[i];
      if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
        outcome_.Error = "unexpected argument " + Quoted(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg.starts_with("--")) {
        LongOption(arg.substr(2), args, i);
      } else {
        ShortOptions(arg.substr(1), args, i);
      }
    }
    if (outcome_.Ok() && !finished_) CheckCombination();
    return outcome_;
  }

private:
  void LongOption(std::string_view body, std::span<const std::string_view> args, std::size_t& i) {
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionSpec* spec = FindLong(name, outcome_.Error);
    if (spec == nullptr) return;
    if (equals != std::string_view::npos) {
      if (!spec->TakesValue) {
        outcome_.Error = "option " + Spelling(*spec) + " takes no value";
        return;
      }
      Apply(*spec, body.substr(equals + 1));
    } else if (spec->TakesValue) {
      if (i + 1 >= args.size()) {
        outcome_.Error = "option " + Spelling(*spec) + " needs a value";
        return;
      }
      Apply(*spec, args[++i]);
    } else {
      Apply(*spec, {});
    }
  }

  // "-hs8" is -h then -s 8: a letter that takes a value takes the rest.
  void ShortOptions(std::string_view letters, std::span<const std::string_view> args, std::size_t& i) {
    for (std::size_t k = 0; k < letters.size() && outcome_.Ok() && !finished_; ++k) {
      const OptionSpec* spec = FindShort(letters[k]);
      if (spec == nullptr) {
        outcome_.Error = "unknown option " + Quoted(std::string("-") + letters[k]);
        return;
      }
      if (!spec->TakesValue) {
        Apply(*spec, {});
        continue;
      }
      if (k + 1 < letters.size()) {
        Apply(*spec, letters.substr(k + 1));
      } else if (i + 1 < args.size()) {
        Apply(*spec, args[++i]);
      } else {
        outcome_.Error = std::string("option -") + spec->Short + " needs a value";
      }
      return;
    }
  }

  void Apply(const OptionSpec& spec, std::string_view value) {
    DumpOptions& o = outcome_.Options;
    seen_[static_cast<std::size_t>(spec.Id)] = true;
    switch (spec.Id) {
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
      case OptionId::Output:
        if (value.empty()) Fail("the output file name is empty");
        o.Output = value;
        break;
      case OptionId::Format:
        if (value == "bin") {
          o.Format = OutputFormat::Binary;
        } else if (value == "c") {
          o.Format = OutputFormat::CSource;
        } else {
          Fail("unknown format " + Quoted(value) + " (use bin or c)");
        }
        break;
      case OptionId::Name:
        if (!IsCIdentifier(value)) Fail("array name " + Quoted(value) + " is not a C identifier");
        o.ArrayName = value;
        break;
      case OptionId::Preview:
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
        if (!ParseCell(value, o.CellWidth, o.CellHeight)) {
          Fail("bad cell " + Quoted(value) +
               " (WxH, W a positive multiple of 8, H positive, for example 16x16)");
        }
        break;
      case OptionId::ListFonts: break;
      case OptionId::Help: Finish(RunMode::Help); break;
      case OptionId::Version: Finish(RunMode::Version); break;
    }
  }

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

  static bool IsCIdentifier(std::string_view text) {
    if (text.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text[0])) return false;
    for (char c : text) {
      if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
  }

  // Help and version end the parse at once, as GNU tools do.
  void Finish(RunMode mode) {
    outcome_.Options.Mode = mode;
    finished_ = true;
  }

  void Fail(std::string message) {
    if (outcome_.Ok()) outcome_.Error = std::move(message);
  }

  [[nodiscard]] bool Seen(OptionId id) const { return seen_[static_cast<std::size_t>(id)]; }

  void CheckCombination() {
    DumpOptions& o = outcome_.Options;
    if (Seen(OptionId::ListFonts)) {
      for (const OptionSpec& spec : Specs) {
        if (spec.Id != OptionId::ListFonts && Seen(spec.Id)) {
          return Fail("--list-fonts takes no other options");
        }
      }
      o.Mode = RunMode::ListFonts;
      return;
    }
    if (Seen(OptionId::Name) && o.Format != OutputFormat::CSource) return Fail("--name needs --format c");
    if (Seen(OptionId::Scale) && o.Preview.empty()) return Fail("--scale needs --preview");
    if (codesGiven_ && !o.Show && o.Preview.empty()) return Fail("--codes needs --show or --preview");

    if (Seen(OptionId::View) || Seen(OptionId::Cell)) {
      if (!Seen(OptionId::View)) return Fail("--cell needs --view");
      if (!Seen(OptionId::Cell)) return Fail("--view needs --cell WxH");
      for (OptionId id : CaptureOnly) {
        if (Seen(id)) return Fail("--view cannot be combined with " + Spelling(SpecOf(id)));
      }
      if (!o.Show && o.Preview.empty()) return Fail("--view needs --show or --preview");
      o.Mode = RunMode::View;
      return;
    }

    // Asked for nothing else, the font file goes to standard output.
    if (o.Output.empty() && !o.Show && o.Preview.empty() && !o.Info) o.Output.assign(1, '-');
    if (o.Output == "-" && o.Show) return Fail("--show and the font file cannot both go to standard output");
    if (o.Output == "-" && o.Info) return Fail("--info and the font file cannot both go to standard output");
  }

  ParseOutcome outcome_;
  std::array<bool, Specs.size()> seen_{};
  bool codesGiven_ = false;
  bool finished_ = false;
};

}  // namespace

ParseOutcome ParseOptions(std::span<const std::string_view> args) { return Parser().Run(args); }

bool ParseCodes(std::string_view text, CodeSet& codes) {
  CodeSet chosen;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const auto first = ParseNumber(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseNumber(item.substr(dash + 1));
    if (!first || !last || *first > *last || *last > 255) return false;
    for (unsigned code = *first; code <= *last; ++code) chosen.set(code);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  codes |= chosen;
  return true;
}

bool ParseCell(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto w = ParseBoundedInt(text.substr(0, x), 8, MaxCellSide);
  const auto h = ParseBoundedInt(text.substr(x + 1), 1, MaxCellSide);
  if (!w || !h || *w % 8 != 0) return false;
  width = *w;
  height = *h;
  return true;
}

std::string UsageText() {
  std::string text =
      "Usage: tarnby-dump [OPTION]...\n"
      "  or:  tarnby-dump --view FILE --cell WxH (--show | --preview FILE.png)\n"
      "Draw the 256 codes of a font into one-bit glyphs in a common cell and write\n"
      "them as the headerless font file the Tarnby window saves.\n"
      "\n"
      "Font:\n"
      "  -f, --font NAME|FILE  family name, or a font file given by its path\n"
      "                        (default \"MS Sans Serif\", as the window starts)\n"
      "  -s, --size PT         size in points at 96 dpi, " + std::to_string(MinPointSize) + " to " +
      std::to_string(MaxPointSize) + " (default " + std::to_string(DefaultPointSize) + ")\n"
      "      --bold --italic --underline --strikeout\n"
      "      --script NAME     code page of the 256 codes (default western):\n"
      "                        " + ScriptKeys() + "\n"
      "\n"
      "Output:\n"
      "  -o, --output FILE     the font file; '-' is standard output, which is also\n"
      "                        used when --show, --preview and --info are not given\n"
      "      --format bin|c    headerless binary (default) or C source\n"
      "      --name NAME       the C array's name (default: family and cell)\n"
      "      --preview FILE    a PNG sheet of the 256 glyphs, 16 by 16\n"
      "      --scale N         preview pixels per glyph pixel, 1 to 16 (default 2)\n"
      "      --show            glyphs as text art: '#' ink, '.' background\n"
      "      --codes RANGE     codes for --show and --preview: 65, 0x41-0x5A, 0x30-0x39,0x41\n"
      "      --info            the resolved face file, style, sizes, cell and file size\n"
      "\n"
      "Reading back:\n"
      "      --view FILE       read a font file back, then --show or --preview it\n"
      "      --cell WxH        its cell, W a multiple of 8, for example 16x16\n"
      "\n"
      "      --list-fonts      the installed families\n"
      "  -h, --help            this text\n"
      "      --version         the version\n"
      "\n"
      "Binary data is not written to a terminal. Exit status: 0 on success, 1 when\n"
      "a capture or a write fails, 2 for a usage error.\n";
  return text;
}

std::string StyleText(TFontStyles style) {
  std::string text;
  const std::pair<TFontStyle, const char*> names[] = {
      {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};
  for (const auto& [s, name] : names) {
    if (!style.Contains(s)) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text.empty() ? "regular" : text;
}
