// SPDX-License-Identifier: MIT
// tarnby-dump's command line with fuzzed values where they are free text:
// --codes (repeated), --cell with --view and a layout, --name with --format c
// or gfx, -s and --scale with --preview. Every other word of the line is one
// that is valid, so the whole line is valid exactly when each fuzzed value
// is. A reference written here from the manual's rules, not from the parser,
// decides that and what each value gives; the parser must give the same
// verdict and, when it accepts, the same codes, cell, name, size and scale.
#include "Options.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Mismatch(const std::string& what, const std::vector<std::string>& args, const std::string& error) {
  std::fprintf(stderr, "options: %s\n  line:", what.c_str());
  for (const std::string& arg : args) std::fprintf(stderr, " [%s]", arg.c_str());
  std::fprintf(stderr, "\n  parser: %s\n", error.empty() ? "accepted" : error.c_str());
  std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code: decimal digits, or 0x / 0X and hex digits; at most 255. The value
// saturates, since anything past 255 is refused alike.
std::optional<unsigned> Code(std::string_view text) {
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    const int digit = base == 16 ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = std::min(value * base + static_cast<unsigned>(digit), 100000u);
  }
  if (value > 255) return std::nullopt;
  return value;
}

// Codes, ranges of codes and lists of them: "65", "0x41-0x5A", "48-57,65".
std::optional<CodeSet> Codes(std::string_view text) {
  CodeSet codes;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::size_t dash = item.find('-');
    const std::optional<unsigned> first = Code(item.substr(0, dash));
    const std::optional<unsigned> last = dash == std::string_view::npos ? first : Code(item.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    for (unsigned code = *first; code <= *last; ++code) codes.set(code);
    if (comma == std::string_view::npos) return codes;
    start = comma + 1;
  }
}

// A whole number as the C library reads one, an optional minus sign then
// digits, within the bounds.
std::optional<int> Whole(std::string_view text, int low, int high) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  long long value = 0;
  for (const char c : text) value = std::min(value * 10 + (c - '0'), 1000000LL);
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

struct Cell {
  int Width;
  int Height;
};

// WxH: W a multiple of 8 from 8 to 72, H from 1 to 72, and a multiple of 8 in
// the layouts of pages.
std::optional<Cell> CellOf(std::string_view text, bool pages) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = Whole(text.substr(0, x), 8, 72);
  const std::optional<int> height = Whole(text.substr(x + 1), 1, 72);
  if (!width || !height || *width % 8 != 0 || (pages && *height % 8 != 0)) return std::nullopt;
  return Cell{*width, *height};
}

// The keywords of C (C99, C11, C23) and of C++20 with its alternative tokens.
constexpr std::string_view Keywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128", "_Decimal32", "_Decimal64",
    "_Generic", "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local", "alignas", "alignof", "and", "and_eq",
    "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t",
    "class", "co_await", "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval", "constexpr",
    "constinit", "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private",
    "protected", "public", "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed",
    "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "typeof", "typeof_unqual", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

// What <stddef.h>, <stdint.h> and <inttypes.h> declare by name.
constexpr std::string_view HeaderWords[] = {
    "NULL", "PTRDIFF_MAX", "PTRDIFF_MIN", "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN", "SIZE_MAX", "WCHAR_MAX", "WCHAR_MIN",
    "WINT_MAX", "WINT_MIN", "imaxabs", "imaxdiv", "max_align_t", "offsetof", "ptrdiff_t", "size_t", "strtoimax",
    "strtoumax", "wcstoimax", "wcstoumax"};

bool Among(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// One identifier as both languages and the standard headers leave it free.
bool FreeIdentifier(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  if (!std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || IsDigit(c); })) return false;
  if (Among(Keywords, name) || name == "main") return false;
  if (name[0] == '_' || name.find("__") != std::string_view::npos) return false;
  if (Among(HeaderWords, name)) return false;
  // int..._t, uint..._t; INT... and UINT... ending _MIN, _MAX, _WIDTH, _C;
  // PRI and SCN before a small letter or X.
  const auto ends = [&](std::string_view s) { return name.ends_with(s); };
  if ((name.starts_with("int") || name.starts_with("uint")) && ends("_t")) return false;
  const bool limit = ends("_MIN") || ends("_MAX") || ends("_WIDTH") || ends("_C");
  if ((name.starts_with("INT") || name.starts_with("UINT")) && limit) return false;
  if ((name.starts_with("PRI") || name.starts_with("SCN")) && name.size() > 3 &&
      ((name[3] >= 'a' && name[3] <= 'z') || name[3] == 'X'))
    return false;
  return true;
}

// The C array declares NAME and NAME_widths; the GFX header NAME,
// NAMEBitmaps, NAMEGlyphs and its guard TARNBY_NAME_H. Each uses words of its
// own, which no declared name may be.
bool FreeName(std::string_view name, bool gfx) {
  constexpr std::string_view ArrayUses[] = {"PROGMEM", "PGM_P", "PGM_VOID_P"};
  constexpr std::string_view GfxUses[] = {"PROGMEM", "PGM_P",   "PGM_VOID_P", "GFXglyph", "GFXfont",
                                          "_GFXFONT_H_", "uint8_t", "int8_t",  "uint16_t"};
  const std::string n(name);
  const std::vector<std::string> declared =
      gfx ? std::vector<std::string>{n, n + "Bitmaps", n + "Glyphs", "TARNBY_" + n + "_H"}
          : std::vector<std::string>{n, n + "_widths"};
  const std::span<const std::string_view> uses = gfx ? std::span<const std::string_view>(GfxUses)
                                                     : std::span<const std::string_view>(ArrayUses);
  return std::all_of(declared.begin(), declared.end(),
                     [&](const std::string& each) { return FreeIdentifier(each) && !Among(uses, each); });
}

// The fuzzer's input as fields split at newlines, the first byte aside. A
// command line cannot hold a zero byte, so one splits fields as well.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == '\n' || data[i] == '\0') {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  return fields;
}

// The same fields built from the bytes instead, to reach the bounds and the
// reserved words more often than free text does: numbers of one byte each,
// written in decimal or hex, and names made of up to three known pieces.
constexpr std::string_view Pieces[] = {"_",       "__",    "x",       "A",      "9",       "main",     "int",
                                       "uint",    "8",     "_t",      "INT",    "_MAX",    "_MIN",     "_WIDTH",
                                       "_C",      "PRI",   "SCN",     "d",      "X",       "font",     "Bitmaps",
                                       "Glyphs",  "_widths", "TARNBY_", "_H",   "PROGMEM", "PGM_P",    "GFXfont",
                                       "GFXglyph"};

std::string Number(std::uint8_t value, bool hex) {
  char text[8];
  std::snprintf(text, sizeof text, hex ? "0x%X" : "%u", static_cast<unsigned>(value));
  return text;
}

std::vector<std::string> BuiltFields(int kind, const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> fields;
  std::size_t at = 1;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  switch (kind) {
    case 0:  // ranges and codes, a list of one or two
      for (int i = 0; i < 1 + next() % 4; ++i) {
        const std::uint8_t how = next();
        std::string field = Number(next(), (how & 1) != 0);
        if (how & 2) field += "-" + Number(next(), (how & 4) != 0);
        if (how & 8) field += "," + Number(next(), (how & 16) != 0);
        fields.push_back(field);
      }
      break;
    case 1:
    case 3: {
      const std::uint8_t first = next();
      const std::uint8_t second = next();
      fields.push_back(kind == 1 ? std::to_string(first) + "x" + std::to_string(second) : std::to_string(first));
      if (kind == 3) fields.push_back(std::to_string(second % 32));
      break;
    }
    default: {
      std::string name;
      const int count = 1 + next() % 3;
      for (int i = 0; i < count; ++i) {
        const std::uint8_t which = next();
        const std::size_t lists = std::size(Pieces) + std::size(Keywords) + std::size(HeaderWords);
        const std::size_t index = which % lists;
        if (index < std::size(Pieces))
          name += Pieces[index];
        else if (index < std::size(Pieces) + std::size(Keywords))
          name += Keywords[index - std::size(Pieces)];
        else
          name += HeaderWords[index - std::size(Pieces) - std::size(Keywords)];
      }
      fields.push_back(name);
    }
  }
  return fields;
}

// The layouts by name, and which cut the cell into pages of 8 rows.
struct LayoutName {
  const char* Name;
  bool Pages;
};
constexpr LayoutName ReadLayouts[] = {{"strips", false}, {"rows", false},      {"rows-lsb", false},
                                      {"pages", true},   {"pages-msb", true}, {"columns", true}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t shape = data[0];
  // The top bit of the first byte builds the values from the bytes that follow.
  const std::vector<std::string> fields =
      (shape & 0x80) != 0 ? BuiltFields(shape % 4, data, size) : Fields(data, size);

  // The line, and what the reference expects of it.
  std::vector<std::string> args;
  bool valid = true;
  CodeSet codes = CodeSet().set();
  std::optional<Cell> cell;
  std::string name;
  int pointSize = DefaultPointSize;
  int scale = DefaultPreviewScale;
  switch (shape % 4) {
    case 0: {  // --show and one to four --codes, which add up
      args = {"--show"};
      codes.reset();
      for (std::size_t i = 0; i < fields.size() && i < 4; ++i) {
        args.push_back("--codes=" + fields[i]);
        const std::optional<CodeSet> given = Codes(fields[i]);
        valid = valid && given.has_value();
        if (given) codes |= *given;
      }
      break;
    }
    case 1: {  // a file read back in a cell and a layout
      const LayoutName& layout = ReadLayouts[shape / 4 % std::size(ReadLayouts)];
      args = {"--view", "font.bin", "--cell=" + fields[0], "--layout", layout.Name, "--show"};
      cell = CellOf(fields[0], layout.Pages);
      valid = cell.has_value();
      break;
    }
    case 2: {  // the C array's or the GFX font's name
      const bool gfx = (shape & 4) != 0;
      args = {"--format", gfx ? "gfx" : "c", "-o", "font.c", "--name=" + fields[0]};
      name = fields[0];
      valid = FreeName(name, gfx);
      break;
    }
    case 3: {  // a size and a preview's scale
      const std::string scaleText = fields.size() > 1 ? fields[1] : std::string("2");
      args = {"-s", fields[0], "--preview", "sheet.png", "--scale=" + scaleText};
      const std::optional<int> size = Whole(fields[0], 6, 48);
      const std::optional<int> wanted = Whole(scaleText, 1, 16);
      valid = size && wanted;
      if (size) pointSize = *size;
      if (wanted) scale = *wanted;
      break;
    }
  }

  const std::vector<std::string_view> views(args.begin(), args.end());
  const ParseOutcome parsed = ParseOptions(views);
  if (parsed.Ok() != valid)
    Mismatch(valid ? "a valid line was refused" : "an invalid line was accepted", args, parsed.Error);
  if (!valid) {
    // One line, with the user's text escaped: no control character reaches the terminal.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::any_of(parsed.Error.begin(), parsed.Error.end(), control))
      Mismatch("the refusal holds a control character", args, parsed.Error);
    return 0;
  }
  const DumpOptions& o = parsed.Options;
  if (o.Codes != codes) Mismatch("other codes", args, parsed.Error);
  if (cell && (o.CellWidth != cell->Width || o.CellHeight != cell->Height))
    Mismatch("another cell", args, parsed.Error);
  if (shape % 4 == 2 && o.ArrayName != name) Mismatch("another name", args, parsed.Error);
  if (o.PointSize != pointSize || o.Scale != scale) Mismatch("another size or scale", args, parsed.Error);
  return 0;
}
