// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A set of Unicode characters (scalar values: U+0000..U+10FFFF without the
// surrogates), and the text that names one: "U+0020-U+007E,U+00B0,0x2190".

inline constexpr char32_t LastCodePoint = 0x10FFFF;

[[nodiscard]] constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
[[nodiscard]] constexpr bool IsScalarValue(char32_t c) { return c <= LastCodePoint && !IsSurrogate(c); }

// One bit per code point, in the 17 planes of 65536 that Unicode has, each
// allocated (8 KiB) on the first character added to it; adding, joining and
// counting never sort or search.
class CharacterSet {
public:
  // Characters outside Unicode's scalar values are not added.
  void Add(char32_t c) {
    if (!IsScalarValue(c)) return;
    Plane(c >> 16)[(c & 0xFFFF) / 64] |= std::uint64_t{1} << (c % 64);
  }
  // Every scalar value from first to last; surrogates inside the range are
  // skipped. Nothing when first > last.
  void AddRange(char32_t first, char32_t last);
  void Add(const CharacterSet& other);

  [[nodiscard]] bool Contains(char32_t c) const;
  [[nodiscard]] bool Empty() const { return Count() == 0; }
  [[nodiscard]] std::size_t Count() const;
  // Ascending and distinct.
  [[nodiscard]] std::vector<char32_t> Characters() const;

  friend bool operator==(const CharacterSet& a, const CharacterSet& b);

private:
  static constexpr std::size_t PlaneCount = 17;
  std::uint64_t* Plane(std::size_t plane) {
    if (planes_[plane].empty()) AllocatePlane(plane);
    return planes_[plane].data();
  }
  void AllocatePlane(std::size_t plane);
  std::array<std::vector<std::uint64_t>, PlaneCount> planes_;
};

enum class SetParseStatus {
  Parsed,
  EmptyPart,      // "U+41,,U+42", a trailing comma, an empty text
  UnknownForm,    // neither U+hex nor 0xhex (bare numbers included), nor a range of them
  ReversedRange,  // "U+005A-U+0041"
  Surrogate,      // a value, or a range's end, in U+D800..U+DFFF
  BeyondUnicode,  // past U+10FFFF
  AllNotAlone,    // "all" beside other parts
};

struct SetParseOutcome {
  SetParseStatus Status = SetParseStatus::Parsed;
  std::string Part;  // the comma-separated part at fault, without the spaces around it
  bool All = false;  // "all": every character the face maps, resolved once the face is known
  CharacterSet Set;  // what the text names; empty for "all" and on a fault

  [[nodiscard]] bool Ok() const { return Status == SetParseStatus::Parsed; }
};

// Comma-separated parts, each a code point or a range FIRST-LAST of them,
// hexadecimal as U+XXXX or 0xXX in either case, with spaces around a number
// ignored; or "all" alone. A range's ends are characters; surrogates between
// them are skipped, so U+0000-U+10FFFF is every character.
[[nodiscard]] SetParseOutcome ParseCharacterSet(std::string_view text);

// The text that names a set, as ParseCharacterSet reads it back: each run of
// three or more consecutive characters as a range, the others one by one,
// "U+0020-U+007E,U+00B0,U+00B1". Empty for an empty set.
[[nodiscard]] std::string CharacterSetText(std::span<const char32_t> ascending);

// Why a set's text was refused, as a sentence about `subject` (the option or
// the field that holds it), with the text at fault put through `quote`:
// "--chars: 'U+12G' is no code point or range (...)". Empty for Parsed.
[[nodiscard]] std::string SetParseFault(const SetParseOutcome& outcome, std::string_view text,
                                        std::string_view subject, std::string (*quote)(std::string_view));

// The first few of a list of characters, "U+4E00 U+4E01 U+4E02", and " ..."
// after the eighth when there are more.
[[nodiscard]] std::string FirstCodePoints(std::span<const char32_t> characters);
// What a face lacks of the `asked` characters, to follow "the face NAME ":
// "lacks 3 of the 120 characters: U+4E00 U+4E01 U+4E02"; when it lacks them
// all, "has none of the 120 characters asked for: ..." (or "lacks the
// character asked for: U+4E00" for one).
[[nodiscard]] std::string LackedCharactersText(std::size_t asked, std::span<const char32_t> missing);
