// SPDX-License-Identifier: MIT
// Arbitrary bytes as the text of --chars or the file of --chars-from, each
// against a reference written here on its own and in another way: the set
// parser must give the reference's verdict, part at fault and characters, and
// read the text written of a set as that set; the UTF-8 reading must give the
// reference decoder's characters, or fail at the same offset, whether the
// text comes whole, in pieces or through a file.
#include "CharacterSet.h"
#include "CharacterText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

using Range = std::pair<std::uint32_t, std::uint32_t>;

// Runs of consecutive characters: a set written as the ranges that make it.
std::vector<Range> Runs(const std::vector<char32_t>& characters) {
  std::vector<Range> runs;
  for (const char32_t c : characters) {
    if (!runs.empty() && runs.back().second + 1 == c)
      runs.back().second = c;
    else
      runs.emplace_back(c, c);
  }
  return runs;
}

struct ReferenceVerdict {
  SetParseStatus Status = SetParseStatus::Parsed;
  std::string Part;
  bool All = false;
  std::vector<Range> Ranges;  // ascending, disjoint, not touching, no surrogates
};

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Strip(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && Blank(text[from])) ++from;
  while (to > from && Blank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// 0: not a number; 1: a number, in `value`; 2: a number past U+10FFFF.
int ReferenceNumber(const std::string& written, std::uint32_t& value) {
  const std::string text = Lower(Strip(written));
  if (text.size() < 3 || !(text.starts_with("u+") || text.starts_with("0x"))) return 0;
  std::string digits = text.substr(2);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      }))
    return 0;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 6) return 2;
  value = digits.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
  return value > 0x10FFFF ? 2 : 1;
}

ReferenceVerdict ReferenceParse(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  ReferenceVerdict verdict;
  std::vector<Range> ranges;
  for (const std::string& written : parts) {
    const std::string part = Strip(written);
    auto fail = [&](SetParseStatus status) {
      ReferenceVerdict fault;
      fault.Status = status;
      fault.Part = part;
      return fault;
    };
    if (part.empty()) return fail(SetParseStatus::EmptyPart);
    if (Lower(part) == "all") {
      if (parts.size() > 1) return fail(SetParseStatus::AllNotAlone);
      verdict.All = true;
      continue;
    }
    const auto dashes = std::count(part.begin(), part.end(), '-');
    if (dashes > 1) return fail(SetParseStatus::UnknownForm);
    const std::size_t dash = part.find('-');
    std::uint32_t low = 0, high = 0;
    const int lowKind = ReferenceNumber(part.substr(0, dash), low);
    const int highKind = dashes == 0 ? lowKind : ReferenceNumber(part.substr(dash + 1), high);
    if (dashes == 0) high = low;
    if (lowKind == 0 || highKind == 0) return fail(SetParseStatus::UnknownForm);
    if (lowKind == 2 || highKind == 2) return fail(SetParseStatus::BeyondUnicode);
    const auto surrogate = [](std::uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; };
    if (surrogate(low) || surrogate(high)) return fail(SetParseStatus::Surrogate);
    if (low > high) return fail(SetParseStatus::ReversedRange);
    // The surrogates cut a range in two.
    if (low < 0xD800 && high > 0xDFFF) {
      ranges.emplace_back(low, 0xD7FF);
      ranges.emplace_back(0xE000, high);
    } else {
      ranges.emplace_back(low, high);
    }
  }
  std::sort(ranges.begin(), ranges.end());
  for (const Range& r : ranges) {
    if (!verdict.Ranges.empty() && r.first <= verdict.Ranges.back().second + 1)
      verdict.Ranges.back().second = std::max(verdict.Ranges.back().second, r.second);
    else
      verdict.Ranges.push_back(r);
  }
  return verdict;
}

void CheckSetParse(const std::string& text) {
  const SetParseOutcome outcome = ParseCharacterSet(text);
  const ReferenceVerdict reference = ReferenceParse(text);
  Check(outcome.Status == reference.Status);
  if (!outcome.Ok()) {
    Check(outcome.Part == reference.Part);
    Check(outcome.Set.Empty());
    return;
  }
  Check(outcome.All == reference.All);
  const std::vector<char32_t> characters = outcome.Set.Characters();
  Check(outcome.Set.Count() == characters.size());
  Check(Runs(characters) == reference.Ranges);
  for (const Range& r : reference.Ranges) Check(outcome.Set.Contains(r.first) && outcome.Set.Contains(r.second));
  // Written back as a text, the set reads as the same set.
  if (!outcome.All && !characters.empty()) {
    const SetParseOutcome again = ParseCharacterSet(CharacterSetText(characters));
    Check(again.Ok() && !again.All && again.Set == outcome.Set);
  }
}

struct ReferenceText {
  bool Valid = true;
  std::size_t FaultOffset = 0;
  bool Truncated = false;  // the text ends before the character begun at FaultOffset is complete
  std::set<char32_t> Characters;
};

// Reads the length from the lead byte's leading ones, gathers the value, and
// only then asks whether that value may be written in that many bytes.
ReferenceText ReferenceDecode(const std::uint8_t* data, std::size_t size) {
  ReferenceText text;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i];
    int length = 0;
    while (length < 8 && (lead << length & 0x80) != 0) ++length;
    std::uint32_t value = 0;
    if (length == 0) {
      value = lead;
      length = 1;
    } else if (length < 2 || length > 4) {
      text.Valid = false;
      text.FaultOffset = i;
      return text;
    } else {
      value = lead & (0x7Fu >> length);
      for (int k = 1; k < length; ++k) {
        if (i + static_cast<std::size_t>(k) >= size) {
          text.Valid = false;
          text.Truncated = true;
          text.FaultOffset = i;
          return text;
        }
        const std::uint8_t next = data[i + static_cast<std::size_t>(k)];
        if ((next & 0xC0) != 0x80) {
          text.Valid = false;
          text.FaultOffset = i;
          return text;
        }
        value = value << 6 | (next & 0x3Fu);
      }
      const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        text.Valid = false;
        text.FaultOffset = i;
        return text;
      }
    }
    const bool control = value < 0x20 || (value >= 0x7F && value <= 0x9F);
    if (!control && value != 0xFEFF) text.Characters.insert(value);
    i += static_cast<std::size_t>(length);
  }
  return text;
}

void CheckAgainstReference(bool valid, std::uint64_t offset, bool endedInside, const CharacterSet& characters,
                           const ReferenceText& reference) {
  Check(valid == reference.Valid);
  if (!valid) {
    Check(offset == reference.FaultOffset);
    // Only a text cut off inside a well-begun character ends inside it; the
    // reference also says so of a cut-off sequence that was already bad.
    if (endedInside) Check(reference.Truncated);
    return;
  }
  const std::vector<char32_t> got = characters.Characters();
  Check(std::equal(got.begin(), got.end(), reference.Characters.begin(), reference.Characters.end()));
}

void CheckText(const std::uint8_t* data, std::size_t size, std::uint8_t pieceSeed) {
  const ReferenceText reference = ReferenceDecode(data, size);

  TextCharacters whole;
  whole.Feed({data, size});
  const bool wholeValid = whole.Finish();
  CheckAgainstReference(wholeValid, whole.FaultOffset(), whole.EndedInsideCharacter(), whole.Characters(), reference);

  // Pieces of 1 to 16 bytes, varying along the text, so a character is cut
  // at each of its bytes somewhere.
  TextCharacters pieces;
  std::size_t at = 0;
  unsigned state = pieceSeed;
  while (at < size) {
    state = state * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(size - at, 1 + (state >> 16) % 16);
    if (!pieces.Feed({data + at, piece})) break;
    at += piece;
  }
  const bool piecesValid = pieces.Finish();
  Check(piecesValid == wholeValid && pieces.FaultOffset() == whole.FaultOffset() &&
        pieces.EndedInsideCharacter() == whole.EndedInsideCharacter() && pieces.Characters() == whole.Characters());

  const int fd = memfd_create("tarnby-chars", MFD_CLOEXEC);
  Check(fd >= 0);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    Check(n > 0);
    written += static_cast<std::size_t>(n);
  }
  const TextReadOutcome read = ReadTextCharacters("/proc/self/fd/" + std::to_string(fd));
  Check(close(fd) == 0);
  Check((read.Status == TextReadStatus::Read) == wholeValid);
  if (wholeValid) {
    Check(read.Characters == whole.Characters());
  } else {
    Check(read.Status == TextReadStatus::NotUtf8 && read.FaultOffset == whole.FaultOffset() &&
          read.EndedInsideCharacter == whole.EndedInsideCharacter());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses: even, the text of a set; odd, a UTF-8 text read
  // in pieces that the rest of the byte varies.
  const std::uint8_t choice = data[0];
  ++data;
  --size;
  if ((choice & 1) == 0)
    CheckSetParse(std::string(reinterpret_cast<const char*>(data), size));
  else
    CheckText(data, size, static_cast<std::uint8_t>(choice >> 1));
  return 0;
}
