// SPDX-License-Identifier: MIT
#include "U8g2Reader.h"

#include "CScan.h"

namespace {

constexpr std::size_t Header = 23;
// u8g2's renderer keeps a glyph's width and height in signed bytes.
constexpr unsigned MaxSide = 127;

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

std::size_t Word(const std::vector<std::uint8_t>& data, std::size_t at) {
  return static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
}

int Signed(std::uint8_t byte) { return byte < 128 ? byte : byte - 256; }

// The bit stream of one record, least significant bit first, that refuses to
// read past the record's end.
class BitReader {
public:
  BitReader(const std::vector<std::uint8_t>& data, std::size_t from, std::size_t end)
      : data_(data), at_(from * 8), end_(end * 8) {}
  bool Unsigned(int bits, unsigned& value) {
    value = 0;
    if (at_ + static_cast<std::size_t>(bits) > end_) return false;
    for (int i = 0; i < bits; ++i, ++at_) value |= ((data_[at_ / 8] >> (at_ % 8)) & 1u) << i;
    return true;
  }
  bool Signed(int bits, int& value) {
    unsigned raw = 0;
    if (!Unsigned(bits, raw)) return false;
    value = static_cast<int>(raw) - (1 << (bits - 1));
    return true;
  }
  // The bytes the stream used, counted from its start.
  [[nodiscard]] std::size_t BytesUsed(std::size_t from) const { return (at_ + 7) / 8 - from; }

private:
  const std::vector<std::uint8_t>& data_;
  std::size_t at_, end_;
};

// The glyph whose bit stream starts at `from` and whose record ends at `end`;
// every pixel of the box drawn exactly once and no byte of the record left.
bool Decode(const U8g2Font& font, std::size_t from, std::size_t end, ReadGlyph& glyph, std::string& error) {
  BitReader bits(font.Data, from, end);
  unsigned width = 0, height = 0;
  int left = 0, bottom = 0, advance = 0;
  if (!bits.Unsigned(font.WidthBits, width) || !bits.Unsigned(font.HeightBits, height) ||
      !bits.Signed(font.LeftBits, left) || !bits.Signed(font.BottomBits, bottom) ||
      !bits.Signed(font.AdvanceBits, advance))
    return Fail(error, "a record ends inside its fields");
  if (width > MaxSide || height > MaxSide)
    return Fail(error, "a glyph " + std::to_string(width) + "x" + std::to_string(height) +
                           ", more than the " + std::to_string(MaxSide) + " a side that u8g2 draws");
  glyph.Width = static_cast<int>(width);
  glyph.Height = static_cast<int>(height);
  glyph.Left = left;
  glyph.Top = -(bottom + static_cast<int>(height));
  glyph.Advance = advance;
  glyph.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (width > 0) {
    // Pairs of background and ink runs, each pair followed by 1 bits that
    // repeat it; after the 0 bit that ends a pair, the glyph ends once its
    // last row is reached.
    std::size_t pixel = 0;
    const std::size_t total = glyph.Pixels.size();
    for (;;) {
      unsigned background = 0, ink = 0, repeat = 0;
      if (!bits.Unsigned(font.BackgroundBits, background) || !bits.Unsigned(font.InkBits, ink))
        return Fail(error, "a record ends inside its runs");
      do {
        if (pixel + background + ink > total) return Fail(error, "runs past the glyph's box");
        pixel += background;
        for (unsigned i = 0; i < ink; ++i) glyph.Pixels[pixel++] = 1;
        if (!bits.Unsigned(1, repeat)) return Fail(error, "a record ends inside its runs");
      } while (repeat != 0);
      if (pixel / width >= height) break;
    }
    if (pixel != total) return Fail(error, "runs that do not end with the box");
  }
  if (bits.BytesUsed(from) != end - from) return Fail(error, "a record longer than its bit stream");
  return true;
}

}  // namespace

bool ReadU8g2Strictly(std::string_view source, const std::string& name, U8g2Font& font, std::string& error) {
  font = U8g2Font{};
  error.clear();
  const std::string text = WithoutCommentsAndDirectives(source);
  // "const uint8_t name[SIZE] TARNBY_U8G2_SECTION("name") = {...};"
  const std::string opening = "const uint8_t " + name + "[";
  const std::size_t at = text.find(opening);
  const std::size_t close = at == std::string::npos ? at : text.find(']', at);
  long size = 0;
  if (close == std::string::npos ||
      !CInteger(std::string_view(text).substr(at + opening.size(), close - at - opening.size()), size))
    return Fail(error, "no array with a size");
  std::vector<long> bytes;
  if (!ParseIntegers(text, opening + std::to_string(size) + "] TARNBY_U8G2_SECTION(\"" + name + "\")", 0, 255, bytes, error))
    return false;
  font.Data.assign(bytes.begin(), bytes.end());
  if (static_cast<long>(font.Data.size()) != size) return Fail(error, "the array's size is not its elements'");
  const std::vector<std::uint8_t>& d = font.Data;
  if (d.size() < Header + 2) return Fail(error, "shorter than a header");

  font.GlyphCount = d[0];
  font.BoxMode = d[1];
  font.BackgroundBits = d[2];
  font.InkBits = d[3];
  font.WidthBits = d[4];
  font.HeightBits = d[5];
  font.LeftBits = d[6];
  font.BottomBits = d[7];
  font.AdvanceBits = d[8];
  font.BoxWidth = d[9];
  font.BoxHeight = d[10];
  font.BoxLeft = Signed(d[11]);
  font.BoxBottom = Signed(d[12]);
  font.AscentA = Signed(d[13]);
  font.DescentG = Signed(d[14]);
  font.AscentParen = Signed(d[15]);
  font.DescentParen = Signed(d[16]);
  font.StartA = Word(d, 17);
  font.StartLowerA = Word(d, 19);
  font.StartUnicode = Word(d, 21);
  if (font.BoxMode != 0) return Fail(error, "a bounding-box mode other than 0");
  for (const int bits : {font.BackgroundBits, font.InkBits, font.LeftBits, font.BottomBits, font.AdvanceBits})
    if (bits < 1 || bits > 8) return Fail(error, "a field width outside 1..8");
  if (font.WidthBits > 8 || font.HeightBits > 8) return Fail(error, "a size width past 8");

  // Below U+0100: records of encoding and size, ascending, then two zeros.
  std::size_t p = Header;
  std::size_t firstA = 0, firstLowerA = 0;
  bool seenA = false, seenLowerA = false;
  for (;;) {
    if (p + 2 > d.size()) return Fail(error, "the records below U+0100 run past the array");
    if (d[p + 1] == 0) break;
    const char32_t cp = d[p];
    if (!font.Characters.empty() && cp <= font.Characters.back()) return Fail(error, "records out of order");
    if (!seenA && cp >= 'A') firstA = p - Header, seenA = true;
    if (!seenLowerA && cp >= 'a') firstLowerA = p - Header, seenLowerA = true;
    if (d[p + 1] < 3 || p + d[p + 1] > d.size()) return Fail(error, "a record of a wrong size");
    font.Characters.push_back(cp);
    p += d[p + 1];
  }
  if (d[p] != 0) return Fail(error, "the end of the records below U+0100 is not two zeros");
  if (!seenA) firstA = p - Header;
  if (!seenLowerA) firstLowerA = p - Header;
  if (font.StartA != firstA || font.StartLowerA != firstLowerA)
    return Fail(error, "where 'A' or 'a' starts is not the first record from it");
  p += 2;
  if (font.StartUnicode != p - Header) return Fail(error, "the part from U+0100 does not start after the first");

  // The lookup table, to the entry of U+FFFF, then its blocks of records.
  const std::size_t table = p;
  std::vector<std::size_t> blockStarts;
  std::vector<std::size_t> blockLast;
  std::size_t block = table;
  for (;;) {
    if (p + 4 > d.size()) return Fail(error, "the lookup table runs past the array");
    block += Word(d, p);
    blockStarts.push_back(block);
    blockLast.push_back(Word(d, p + 2));
    p += 4;
    if (blockLast.back() == 0xFFFF) break;
  }
  font.LookupEntries = blockStarts.size();
  if (blockStarts.front() != p) return Fail(error, "the records from U+0100 do not start after the table");
  std::size_t entry = 0;
  const std::size_t small = font.Characters.size();
  for (;;) {
    if (p + 2 > d.size()) return Fail(error, "the records from U+0100 run past the array");
    const char32_t cp = static_cast<char32_t>(Word(d, p));
    if (entry + 1 < blockStarts.size() && p == blockStarts[entry + 1]) ++entry;
    if (cp == 0) break;
    if (p + 3 > d.size()) return Fail(error, "the records from U+0100 run past the array");
    if (cp < 0x100 || (font.Characters.size() > small && cp <= font.Characters.back()))
      return Fail(error, "records from U+0100 out of order");
    if (entry + 1 < blockStarts.size() && cp > blockLast[entry])
      return Fail(error, "a record past its lookup entry's last character");
    if (d[p + 2] < 4 || p + d[p + 2] > d.size()) return Fail(error, "a record of a wrong size");
    font.Characters.push_back(cp);
    p += d[p + 2];
    if (entry + 1 < blockStarts.size() && p > blockStarts[entry + 1])
      return Fail(error, "a lookup entry inside a record");
  }
  if (entry + 1 != blockStarts.size()) return Fail(error, "lookup entries past the records");
  if (p + 2 != d.size() || d[p + 1] != 0) return Fail(error, "bytes after the end of the records");
  const std::size_t count = font.Characters.size();
  if (font.GlyphCount != static_cast<int>(count < 255 ? count : 255)) return Fail(error, "the glyph count");
  return true;
}

bool U8g2Glyph(const U8g2Font& font, char32_t character, ReadGlyph& glyph, std::string& error) {
  const std::vector<std::uint8_t>& d = font.Data;
  glyph = ReadGlyph{};
  glyph.Encoding = static_cast<long>(character);
  if (character > 0xFFFF) return false;
  if (character <= 0xFF) {
    std::size_t p = Header + (character >= 'a' ? font.StartLowerA : character >= 'A' ? font.StartA : 0);
    for (;;) {
      if (p + 2 > d.size()) return Fail(error, "the search runs past the array");
      if (d[p + 1] == 0) return false;
      if (d[p] == character) return Decode(font, p + 2, p + d[p + 1], glyph, error);
      p += d[p + 1];
    }
  }
  std::size_t p = Header + font.StartUnicode, table = p;
  std::size_t last = 0;
  do {
    if (table + 4 > d.size()) return Fail(error, "the lookup runs past the array");
    p += Word(d, table);
    last = Word(d, table + 2);
    table += 4;
  } while (last < character);
  for (;;) {
    if (p + 2 > d.size()) return Fail(error, "the search runs past the array");
    const std::size_t e = Word(d, p);
    if (e == 0) return false;
    if (p + 3 > d.size()) return Fail(error, "the search runs past the array");
    if (e == character) return Decode(font, p + 3, p + d[p + 2], glyph, error);
    p += d[p + 2];
  }
}
