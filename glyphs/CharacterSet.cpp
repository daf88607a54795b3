// SPDX-License-Identifier: MIT
#include "CharacterSet.h"

#include "Characters.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace {

// Keeps sets of code points as one bitmap per plane and converts between them and their written
// form. ParseCharacterSet cuts the text at commas, has each part judged by ParsePart and hands
// sound ranges to AddRange; the first fault discards what was gathered. CharacterSetText goes the
// other way from an ascending list, the order in which Characters yields a set. An empty plane
// vector stands for a plane of zeros, so readers must cope with one, while writers get their
// storage through Plane.
constexpr std::size_t WordsPerPlane = 65536 / 64;

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  // Text of blanks alone has to leave here, because substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool IsAll(std::string_view part) {
  return part.size() == 3 && std::ranges::equal(part, std::string_view("all"), [](char a, char b) {
           // Setting bit 0x20 folds ASCII capitals, 'A' (0x41) to 'a' (0x61), so "ALL" and "All"
           // match too.
           return (a | 0x20) == b;
         });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// U+XXXX or 0xXX, any number of digits; a value past U+10FFFF saturates just
// above it, so a long run of digits cannot wrap into range.
std::optional<char32_t> ParseCodePoint(std::string_view text) {
  text = Trimmed(text);
  // A size above 2 demands at least one digit after the prefix, so a bare "U+" is refused instead
  // of reading as 0.
  const bool unicode = text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+';
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (!unicode && !hex) return std::nullopt;
  char32_t value = 0;
  for (const char c : text.substr(2)) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Clamping at every digit keeps the value at 0x110000 or less, so the next step reaches at
    // most 0x110000F and cannot overflow 32 bits.
    value = std::min<char32_t>(value * 16 + static_cast<char32_t>(digit), LastCodePoint + 1);
  }
  return value;
}

// One part's verdict, and the range it names when it is sound.
SetParseStatus ParsePart(std::string_view part, char32_t& first, char32_t& last) {
  const std::size_t dash = part.find('-');
  if (dash != std::string_view::npos && part.find('-', dash + 1) != std::string_view::npos)
    return SetParseStatus::UnknownForm;
  const auto low = ParseCodePoint(part.substr(0, dash));
  // A part without a dash is a range of one: substr(0, npos) above took the whole part, and both
  // ends get that value.
  const auto high = dash == std::string_view::npos ? low : ParseCodePoint(part.substr(dash + 1));
  if (!low || !high) return SetParseStatus::UnknownForm;
  // Both ends are checked for being characters before their order is, so U+110000-U+0041 is
  // reported as BeyondUnicode, not as reversed.
  if (*low > LastCodePoint || *high > LastCodePoint) return SetParseStatus::BeyondUnicode;
  if (IsSurrogate(*low) || IsSurrogate(*high)) return SetParseStatus::Surrogate;
  if (*low > *high) return SetParseStatus::ReversedRange;
  first = *low;
  last = *high;
  return SetParseStatus::Parsed;
}

}  // namespace

void CharacterSet::AllocatePlane(std::size_t plane) { planes_[plane].assign(WordsPerPlane, 0); }

void CharacterSet::AddRange(char32_t first, char32_t last) {
  // The clamp keeps c >> 16 within the 17 planes, and c + 64 far from wrapping. A first past
  // U+10FFFF then exceeds last, and the loop does not run.
  last = std::min(last, LastCodePoint);
  for (char32_t c = first; c <= last;) {
    // Whole words where they fit, bit by bit at the ends; the surrogates are
    // 32 whole words, which are left out.
    std::uint64_t* words = Plane(c >> 16);
    const std::size_t word = (c & 0xFFFF) / 64;
    // A whole word needs c on a multiple of 64 and 63 more characters after it. U+0000-U+0041
    // fills word 0 at once, then sets U+0040 and U+0041 bit by bit.
    if (c % 64 == 0 && last - c >= 63) {
      if (!IsSurrogate(c)) words[word] = ~std::uint64_t{0};
      c += 64;
    } else {
      if (!IsSurrogate(c)) words[word] |= std::uint64_t{1} << (c % 64);
      ++c;
    }
  }
}

void CharacterSet::Add(const CharacterSet& other) {
  for (std::size_t plane = 0; plane < PlaneCount; ++plane) {
    // Skipping planes the other set never used avoids allocating them here.
    if (other.planes_[plane].empty()) continue;
    std::uint64_t* words = Plane(plane);
    for (std::size_t i = 0; i < WordsPerPlane; ++i) words[i] |= other.planes_[plane][i];
  }
}

bool CharacterSet::Contains(char32_t c) const {
  // This test must come first: 0x110000 >> 16 is 17, one past the last plane.
  if (c > LastCodePoint) return false;
  const std::vector<std::uint64_t>& words = planes_[c >> 16];
  return !words.empty() && (words[(c & 0xFFFF) / 64] >> (c % 64) & 1) != 0;
}

std::size_t CharacterSet::Count() const {
  std::size_t count = 0;
  for (const std::vector<std::uint64_t>& words : planes_)
    for (const std::uint64_t word : words) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

std::vector<char32_t> CharacterSet::Characters() const {
  std::vector<char32_t> characters;
  // Counting first gives the exact size, so the vector does not grow while it is filled.
  characters.reserve(Count());
  for (std::size_t plane = 0; plane < PlaneCount; ++plane) {
    const std::vector<std::uint64_t>& words = planes_[plane];
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Each turn takes the lowest set bit and word & (word - 1) clears it, which yields ascending
      // order. Bit 1 of word 1 in plane 0 gives 64 + 1 = 65, U+0041.
      for (std::uint64_t word = words[i]; word != 0; word &= word - 1) {
        characters.push_back(
            static_cast<char32_t>(plane << 16 | (i * 64 + static_cast<std::size_t>(std::countr_zero(word)))));
      }
    }
  }
  return characters;
}

bool operator==(const CharacterSet& a, const CharacterSet& b) {
  for (std::size_t plane = 0; plane < CharacterSet::PlaneCount; ++plane) {
    const std::vector<std::uint64_t>& x = a.planes_[plane];
    const std::vector<std::uint64_t>& y = b.planes_[plane];
    // An allocated plane may still hold no bits, as after AddRange over surrogates alone, and must
    // equal an unallocated one. Comparing the vectors directly would call them different.
    if (x.empty() || y.empty()) {
      const auto zero = [](std::uint64_t word) { return word == 0; };
      if (!std::ranges::all_of(x, zero) || !std::ranges::all_of(y, zero)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

SetParseOutcome ParseCharacterSet(std::string_view text) {
  SetParseOutcome outcome;
  // Taken before the loop, which shortens text: by the last part of "U+0041,all" no comma is left
  // to show that "all" had company.
  const bool single = text.find(',') == std::string_view::npos;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view part = Trimmed(text.substr(0, comma));
    char32_t first = 0;
    char32_t last = 0;
    SetParseStatus status = SetParseStatus::Parsed;
    if (part.empty())
      status = SetParseStatus::EmptyPart;
    else if (IsAll(part))
      status = single ? SetParseStatus::Parsed : SetParseStatus::AllNotAlone;
    else
      status = ParsePart(part, first, last);
    if (status != SetParseStatus::Parsed) {
      // A fresh outcome drops the ranges already added, so a refused text leaves Set empty and All
      // false.
      SetParseOutcome fault;
      fault.Status = status;
      fault.Part = part;
      return fault;
    }
    if (IsAll(part))
      outcome.All = true;
    else
      outcome.Set.AddRange(first, last);
    if (comma == std::string_view::npos) break;
    // After a trailing comma text is now empty, and the next turn reports that as EmptyPart.
    text.remove_prefix(comma + 1);
  }
  return outcome;
}

std::string CharacterSetText(std::span<const char32_t> ascending) {
  std::string text;
  for (std::size_t i = 0; i < ascending.size();) {
    // The run is [i, end), each character exactly one above the previous. This relies on the input
    // being ascending and distinct; a repeat would end the run and be written again.
    std::size_t end = i + 1;
    while (end < ascending.size() && ascending[end] == ascending[end - 1] + 1) ++end;
    const auto append = [&text](char32_t c) {
      if (!text.empty()) text += ',';
      text += CodePointText(c);
    };
    // Two neighbours stay separate, since a range would be no shorter. 41, 42, 43, 50 (hex)
    // becomes one range and a single character.
    if (end - i >= 3) {
      append(ascending[i]);
      text += '-';
      text += CodePointText(ascending[end - 1]);
    } else {
      for (std::size_t k = i; k < end; ++k) append(ascending[k]);
    }
    i = end;
  }
  return text;
}

std::string SetParseFault(const SetParseOutcome& outcome, std::string_view text, std::string_view subject,
                          std::string (*quote)(std::string_view)) {
  const std::string named(subject);
  const std::string part = quote(outcome.Part);
  switch (outcome.Status) {
    case SetParseStatus::Parsed: break;
    case SetParseStatus::EmptyPart:
      // A wholly blank text gets a hint with an example; a gap between commas is quoted back
      // instead.
      if (Trimmed(text).empty()) return named + " needs a set of characters, for example U+0020-U+007E,U+00B0";
      return named + " " + quote(text) + " has an empty part (separate the parts by single commas)";
    case SetParseStatus::UnknownForm:
      return named + ": " + part +
             " is no code point or range (use U+XXXX or 0xXX, hexadecimal, a range such as U+0400-U+045F, or all)";
    case SetParseStatus::ReversedRange: return named + ": the range " + part + " ends before it starts";
    case SetParseStatus::Surrogate:
      return named + ": " + part + " names a surrogate (U+D800 to U+DFFF), which is no character";
    case SetParseStatus::BeyondUnicode: return named + ": " + part + " goes past U+10FFFF, the last code point";
    case SetParseStatus::AllNotAlone:
      return named + ": " + quote("all") + " takes every character the face maps and cannot be combined with others";
  }
  return {};
}

std::string FirstCodePoints(std::span<const char32_t> characters) {
  constexpr std::size_t Listed = 8;
  std::string text;
  for (std::size_t i = 0; i < characters.size() && i < Listed; ++i) {
    if (i > 0) text += ' ';
    text += CodePointText(characters[i]);
  }
  // Eight characters are listed plainly; a ninth is not shown but brings the " ...".
  return characters.size() > Listed ? text + " ..." : text;
}

std::string LackedCharactersText(std::size_t asked, std::span<const char32_t> missing) {
  const std::string listed = FirstCodePoints(missing);
  // Partial lack is settled first, so the two lines below may assume that missing holds everything
  // asked for. One asked and one missing fails this test and gets the singular wording.
  if (missing.size() < asked)
    return "lacks " + std::to_string(missing.size()) + " of the " + std::to_string(asked) + " characters: " + listed;
  if (asked == 1) return "lacks the character asked for: " + listed;
  return "has none of the " + std::to_string(asked) + " characters asked for: " + listed;
}
