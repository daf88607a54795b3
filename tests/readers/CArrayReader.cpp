// SPDX-License-Identifier: MIT
#include "CArrayReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

namespace {

// Reads a font back from C source and refuses whatever departs from the one accepted form.
// ReadCArrayStrictly checks the raw characters first, then Tokens drops comments and directives,
// and Declaration and Values consume the remaining words array by array through a shared index.
// Fail stores the message and returns false, so a check can report and leave in one statement.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The length of a well-formed UTF-8 sequence at `at`, 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte's top bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A continuation
  // byte such as 0x8A fits no pattern and gives 0.
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text is refused here, before the loop reads its further
  // bytes.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) >> 6) != 0x2) return 0;
  return length;
}

// The characters gcc's -Wbidi-chars reports: U+061C, U+200E, U+200F,
// U+202A..U+202E and U+2066..U+2069.
bool BidiControl(std::string_view sequence) {
  if (sequence == "\xD8\x9C") return true;
  if (sequence.size() != 3 || sequence[0] != '\xE2') return false;
  const auto second = static_cast<unsigned char>(sequence[1]), third = static_cast<unsigned char>(sequence[2]);
  // The second byte selects the block: E2 80 AA to E2 80 AE are U+202A to U+202E, and E2 81 A6 to
  // E2 81 A9 are U+2066 to U+2069.
  return (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
         (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// The preamble's lines, the only ones the writer starts with '#'.
constexpr std::string_view Directives[] = {"#if defined(__AVR__)", "#include <avr/pgmspace.h>",
                                           "#elif !defined(PROGMEM)", "#define PROGMEM", "#endif",
                                           "#include <stdint.h>"};

// The source outside its comments and directives, as words and punctuation.
bool Tokens(std::string_view source, std::vector<std::string>& tokens, std::string& error) {
  std::size_t at = 0;
  // True while only spaces have been seen on the line. A '#' after a word or a comment is then no
  // directive and fails as unexpected text.
  bool lineStart = true;
  while (at < source.size()) {
    const char c = source[at];
    if (c == '/' && source.compare(at, 2, "/*") == 0) {
      const std::size_t end = source.find("*/", at + 2);
      if (end == std::string_view::npos) return Fail(error, "a comment that never ends");
      if (source.substr(at + 2, end - at - 2).find("/*") != std::string_view::npos)
        return Fail(error, "\"/*\" inside a comment");
      at = end + 2;
      lineStart = false;
      continue;
    }
    if (c == '\n') {
      lineStart = true;
      ++at;
      continue;
    }
    if (c == ' ') {
      ++at;
      continue;
    }
    if (c == '#' && lineStart) {
      const std::size_t end = source.find('\n', at);
      // The whole line has to match, so even a trailing space or comment makes a directive
      // unexpected. The newline is left for the loop, which sets lineStart again.
      const std::string_view line = source.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      if (std::find(std::begin(Directives), std::end(Directives), line) == std::end(Directives))
        return Fail(error, "an unexpected directive: " + std::string(line));
      at += line.size();
      continue;
    }
    lineStart = false;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
      std::size_t end = at;
      // A number such as 0x1F comes out as one word, because digits and letters are taken
      // together.
      while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) != 0 || source[end] == '_'))
        ++end;
      tokens.emplace_back(source.substr(at, end - at));
      at = end;
      continue;
    }
    // Quotes, signs and slashes are not in this list, so strings, negative numbers and "//"
    // comments all fail here.
    if (std::string_view("[]={},;").find(c) == std::string_view::npos)
      return Fail(error, std::string("unexpected text outside the comments: '") + c + "'");
    tokens.emplace_back(1, c);
    ++at;
  }
  return true;
}

// Takes a whole token in its shortest form: "0" and "12" pass, while "012", "-1", "12u" and a
// number too large for int do not.
bool Decimal(const std::string& token, int& value) {
  const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), value);
  return status == std::errc() && end == token.data() + token.size() && !token.empty() && token[0] != '-' &&
         (token.size() == 1 || token[0] != '0');
}

// "const unsigned char NAME[SIZE] PROGMEM = {" from `at`, or with `wide`
// "const uint32_t"; SIZE is empty for "[]".
bool Declaration(const std::vector<std::string>& tokens, std::size_t& at, std::string& name, std::string& size,
                 bool wide = false) {
  const auto is = [&](std::size_t i, std::string_view text) { return at + i < tokens.size() && tokens[at + i] == text; };
  // The name and the bracket follow the type: at offsets 3 and 4 after "const unsigned char", at 2
  // and 3 after "const uint32_t".
  const std::size_t type = wide ? 1 : 2;  // words of the element type
  if (!is(0, "const") || (wide ? !is(1, "uint32_t") : !is(1, "unsigned") || !is(2, "char")) ||
      at + type + 1 >= tokens.size() || !is(type + 2, "["))
    return false;
  name = tokens[at + type + 1];
  std::size_t i = type + 3;
  size.clear();
  if (!is(i, "]")) size = at + i < tokens.size() ? tokens[at + i++] : "";
  if (!is(i, "]") || !is(i + 1, "PROGMEM") || !is(i + 2, "=") || !is(i + 3, "{")) return false;
  // The index moves only once everything has matched, so a caller can try an optional array and go
  // on from the same place when it is absent.
  at += i + 4;
  return true;
}

// The values up to "};", each followed by a comma; `parse` reads one.
template <typename Parse>
bool Values(const std::vector<std::string>& tokens, std::size_t& at, Parse parse, std::string& error) {
  // Each round takes a value and its comma, so the last value needs a comma as well: "0x1F, }"
  // passes and "0x1F }" does not. An empty list passes.
  while (at < tokens.size() && tokens[at] != "}") {
    if (!parse(tokens[at])) return Fail(error, "an unexpected value: " + tokens[at]);
    if (at + 1 >= tokens.size() || tokens[at + 1] != ",") return Fail(error, "a value without its comma");
    at += 2;
  }
  if (at + 1 >= tokens.size() || tokens[at + 1] != ";") return Fail(error, "an array that does not end in \"};\"");
  at += 2;
  return true;
}

}  // namespace

// Returns true only when the whole source has been accounted for. The array is reset first and
// filled as the reading goes on, so after a failure it may hold a part of the font.
bool ReadCArrayStrictly(std::string_view source, CArray& array, std::string& error) {
  array = CArray{};
  for (std::size_t at = 0; at < source.size();) {
    const auto c = static_cast<unsigned char>(source[at]);
    // Newline is the only control character let through; a tab or a carriage return fails below.
    if ((c >= 0x20 && c < 0x7F) || c == '\n') {
      ++at;
      continue;
    }
    if (c < 0x80) return Fail(error, "a control character at byte " + std::to_string(at));
    const std::size_t length = Utf8Length(source, at);
    if (length == 0) return Fail(error, "no UTF-8 at byte " + std::to_string(at));
    // This covers the comments too, since the raw source is checked before Tokens drops them.
    if (BidiControl(source.substr(at, length))) return Fail(error, "a bidirectional control at byte " + std::to_string(at));
    at += length;
  }
  std::vector<std::string> tokens;
  if (!Tokens(source, tokens, error)) return false;
  std::size_t at = 0;
  std::string size;
  // The font array has to be written with "[]"; a declared size is refused.
  if (!Declaration(tokens, at, array.Name, size) || !size.empty()) return Fail(error, "no font array");
  const auto hexByte = [&](const std::string& token) {
    const auto hex = [](char h) { return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'); };
    // Exactly two digits, with capitals for the letters: 0x1F passes, 0x1f and 0x1 do not. After
    // this test the conversion cannot throw.
    if (token.size() != 4 || token[0] != '0' || token[1] != 'x' || !hex(token[2]) || !hex(token[3])) return false;
    array.Bytes.push_back(static_cast<std::uint8_t>(std::stoi(token.substr(2), nullptr, 16)));
    return true;
  };
  if (!Values(tokens, at, hexByte, error)) return false;
  // The include line tells a set of characters from a font of 256 codes. It is looked up in the
  // source because Tokens keeps no directives.
  const bool set = source.find("\n#include <stdint.h>\n") != std::string_view::npos;
  std::string widthsName;
  // The widths are optional. A set's table of code points has another element type, so it does not
  // match here and is left for the later Declaration.
  if (at < tokens.size() && Declaration(tokens, at, widthsName, size)) {
    if (widthsName != array.Name + "_widths" || !Decimal(size, array.WidthCount))
      return Fail(error, "something after the font array other than its widths");
    array.HasWidths = true;
    const auto decimal = [&](const std::string& token) {
      int value = 0;
      if (!Decimal(token, value)) return false;
      array.Widths.push_back(value);
      return true;
    };
    if (!Values(tokens, at, decimal, error)) return false;
    if (array.Widths.size() != static_cast<std::size_t>(array.WidthCount))
      return Fail(error, "a width table of other than its declared size");
  }
  if (!set) {
    if (at != tokens.size()) return Fail(error, "something after the arrays");
    // Without a set's table the widths have nothing else to be measured against, so their number
    // is fixed.
    if (array.HasWidths && array.Widths.size() != 256) return Fail(error, "a width table of other than 256 advances");
    return true;
  }
  // A set's characters, ascending, then their count.
  std::string pointsName;
  if (!Declaration(tokens, at, pointsName, size, true) || pointsName != array.Name + "_codepoints")
    return Fail(error, "a set's source without its table of code points");
  int count = 0;
  if (!Decimal(size, count) || count <= 0) return Fail(error, "a table of code points of no size");
  const auto codePoint = [&](const std::string& token) {
    const auto hex = [](char h) { return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'); };
    // Four to six digits after "0x". With the next check U+2500 can only be 0x2500, never 0x02500,
    // while 0x1F600 keeps its five.
    if (token.size() < 6 || token.size() > 8 || token[0] != '0' || token[1] != 'x' ||
        !std::all_of(token.begin() + 2, token.end(), hex))
      return false;
    const auto value = static_cast<char32_t>(std::stoul(token.substr(2), nullptr, 16));
    if (token.size() > 6 && value <= 0xFFFF) return false;  // four digits in the Basic Multilingual Plane
    // Surrogates and values past U+10FFFF are no characters.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    // Strictly ascending, so a repeated character fails as well.
    if (!array.CodePoints.empty() && value <= array.CodePoints.back()) return false;
    array.CodePoints.push_back(value);
    return true;
  };
  if (!Values(tokens, at, codePoint, error)) return false;
  if (array.CodePoints.size() != static_cast<std::size_t>(count))
    return Fail(error, "a table of code points of other than its declared size");
  const std::vector<std::string> countDeclaration{"const", "uint32_t", array.Name + "_codepoint_count", "=",
                                                  std::to_string(count), ";"};
  // The lengths are compared first, so std::equal does not run past the tokens and nothing can
  // follow the count.
  if (tokens.size() - at != countDeclaration.size() || !std::equal(countDeclaration.begin(), countDeclaration.end(),
                                                                   tokens.begin() + static_cast<std::ptrdiff_t>(at)))
    return Fail(error, "no count of the code points after their table, or something after it");
  if (array.HasWidths && array.Widths.size() != array.CodePoints.size())
    return Fail(error, "a width table of other than one advance per character");
  // The count is above zero by now, so the division is defined. Three characters can share 96
  // bytes as 32 each, but not 97.
  if (array.Bytes.size() % array.CodePoints.size() != 0)
    return Fail(error, "font bytes that are not one record per character");
  return true;
}
