// SPDX-License-Identifier: MIT
#include "VlwReader.h"

#include <algorithm>

namespace {

// Parses a vlw font into records and draws its glyphs onto an alpha canvas. A bounds-checked
// cursor goes through the bytes once, front to back: header, records, bitmaps, trailer. The first
// broken rule ends the read with false and its reason in the error string. A record keeps only the
// offset of its pixels, so drawing takes them from the font's own copy of the file. That copy is
// made last, so glyphs may be drawn only from a font whose read returned true.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Does not own the bytes, so they must outlive it. Each read checks Left before it moves, so at_
// cannot pass the end and the subtraction in Left cannot wrap.
class Cursor {
public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] std::size_t Left() const { return bytes_.size() - at_; }
  [[nodiscard]] std::size_t At() const { return at_; }
  // A big-endian 32-bit number, as a signed one.
  bool Number(std::int64_t& value) {
    if (Left() < 4) return false;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | bytes_[at_++];
    // The cast brings back the sign: FF FF FF FE gathers to 0xFFFFFFFE and becomes -2.
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  bool Skip(std::size_t n) {
    if (Left() < n) return false;
    at_ += n;
    return true;
  }
  // DataInputStream.readUTF: a 16-bit length, then modified UTF-8 (no zero
  // byte, no four-byte form).
  bool Text(std::string& text) {
    if (Left() < 2) return false;
    const std::size_t length = static_cast<std::size_t>(bytes_[at_]) << 8 | bytes_[at_ + 1];
    at_ += 2;
    if (Left() < length) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    for (std::size_t i = 0; i < length;) {
      const auto lead = static_cast<unsigned char>(text[i]);
      // n is the length of the form the lead byte opens, or 0 for a zero byte, a stray
      // continuation byte or a lead from 0xF0 up. Only the shape is checked: C3 A9 passes as one
      // two-byte form, and so does C0 80, Java's way to write a zero character.
      const std::size_t n = lead >= 0x01 && lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
      if (n == 0 || i + n > length) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
      i += n;
    }
    return true;
  }
  bool Byte(std::uint8_t& value) {
    if (Left() < 1) return false;
    value = bytes_[at_++];
    return true;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The characters whose boxes TFT_eSPI lets grow the line's descent.
bool MeasuredForDescent(std::uint32_t cp) { return (cp > 0x20 && cp < 0xA0 && cp != 0x7F) || cp > 0xFF; }

}  // namespace

bool ReadVlwStrictly(std::span<const std::uint8_t> bytes, VlwFont& font, std::string& error) {
  // Nothing of an earlier read may remain. A read that fails later can still leave some fields and
  // records filled.
  font = VlwFont{};
  error.clear();
  Cursor in(bytes);
  std::int64_t header[6] = {};
  for (std::int64_t& value : header)
    if (!in.Number(value)) return Fail(error, "shorter than the 24-byte header");
  const std::int64_t count = header[0];
  if (count < 1 || count > 0xFFFF) return Fail(error, "a glyph count outside the 16 bits TFT_eSPI reads");
  if (header[1] != 11) return Fail(error, "version " + std::to_string(header[1]) + ", not 11");
  if (header[2] <= 0) return Fail(error, "a font size Processing cannot scale by");
  if (header[3] != 0) return Fail(error, "the former mboxY is not 0");
  if (header[4] < 0 || header[5] < 0 || header[4] > 0xFFFF || header[5] > 0xFFFF)
    return Fail(error, "an ascent or descent outside TFT_eSPI's 16 bits");
  if (header[4] == 0 && header[5] == 0) return Fail(error, "neither ascent nor descent, which Processing refuses");
  font.Version = static_cast<int>(header[1]);
  font.Size = static_cast<int>(header[2]);
  font.Ascent = static_cast<int>(header[4]);
  font.Descent = static_cast<int>(header[5]);
  // A record is seven 4-byte numbers. Checking the room for all of them here is what lets the loop
  // below ignore the result of Number.
  if (in.Left() / 28 < static_cast<std::size_t>(count)) return Fail(error, "fewer records than the count");

  // The file stores no bitmap offsets, so each start is the sum of the sizes before it. With 2
  // records the first bitmap begins at 24 + 56 = 80; if it is 8x10, the second begins at 160.
  std::size_t bitmap = 24 + static_cast<std::size_t>(count) * 28;
  font.MaxDescent = font.Descent;
  for (std::int64_t g = 0; g < count; ++g) {
    std::int64_t f[7] = {};
    for (std::int64_t& value : f) (void)in.Number(value);
    const std::string which = "record " + std::to_string(g);
    if (f[0] < 0 || f[0] > 0xFFFF) return Fail(error, which + ": a code point past TFT_eSPI's 16 bits");
    // Being strict, the comparison refuses duplicates too.
    if (g > 0 && f[0] <= font.Records.back().CodePoint)
      return Fail(error, which + ": the characters do not ascend");
    if (f[1] < 1 || f[1] > 255 || f[2] < 1 || f[2] > 255) return Fail(error, which + ": a box outside 1..255");
    if (f[3] < 0 || f[3] > 255) return Fail(error, which + ": an advance outside TFT_eSPI's 8 bits");
    if (f[4] < -32768 || f[4] > 32767) return Fail(error, which + ": a dY outside TFT_eSPI's signed 16 bits");
    if (f[5] < -128 || f[5] > 127) return Fail(error, which + ": a dX outside TFT_eSPI's signed 8 bits");
    if (f[6] != 0) return Fail(error, which + ": padding that is not 0");
    VlwRecord r;
    r.CodePoint = static_cast<std::uint32_t>(f[0]);
    r.Height = static_cast<int>(f[1]);
    r.Width = static_cast<int>(f[2]);
    r.Advance = static_cast<int>(f[3]);
    r.DY = static_cast<int>(f[4]);
    r.DX = static_cast<int>(f[5]);
    r.Bitmap = bitmap;
    bitmap += static_cast<std::size_t>(r.Width) * static_cast<std::size_t>(r.Height);
    // Height - DY is the number of rows below the baseline: a box 10 high with a dY of 7 reaches
    // down 3. The header's descent stays the least value.
    if (MeasuredForDescent(r.CodePoint)) font.MaxDescent = std::max(font.MaxDescent, r.Height - r.DY);
    font.Records.push_back(r);
  }
  // The cursor stands after the last record and bitmap one past the last pixel, so the difference
  // is the size of all bitmaps together.
  if (!in.Skip(bitmap - in.At())) return Fail(error, "the bitmaps run past the end");
  std::uint8_t smooth = 0;
  if (!in.Text(font.Name) || !in.Text(font.PostScriptName) || !in.Byte(smooth) || smooth > 1)
    return Fail(error, "no trailer of a name, a PostScript name and a boolean");
  if (in.Left() != 0) return Fail(error, std::to_string(in.Left()) + " bytes after the trailer");
  font.Smooth = smooth == 1;
  font.YAdvance = font.Ascent + font.MaxDescent;
  // Whole-number division: an ascent of 12 and a descent of 4 give 32 / 7 = 4. It uses the
  // header's descent, not MaxDescent.
  font.SpaceWidth = (font.Ascent + font.Descent) * 2 / 7;
  font.Bytes.assign(bytes.begin(), bytes.end());
  return true;
}

int VlwGlyphIndex(const VlwFont& font, char32_t codePoint) {
  // Both sides are cut to 16 bits, so U+10041 finds the record of U+0041.
  const auto wanted = static_cast<std::uint16_t>(codePoint);
  for (std::size_t i = 0; i < font.Records.size(); ++i)
    if (static_cast<std::uint16_t>(font.Records[i].CodePoint) == wanted) return static_cast<int>(i);
  return -1;
}

namespace {

void Put(VlwCanvas& canvas, int x, int y, std::uint8_t alpha) {
  if (x < 0 || y < 0 || x >= canvas.Width || y >= canvas.Height) {
    ++canvas.Outside;
    return;
  }
  canvas.Alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width) + static_cast<std::size_t>(x)] =
      alpha;
}

}  // namespace

void DrawVlwGlyph(const VlwFont& font, int index, int x, int y, VlwCanvas& canvas) {
  // The index must be that of a record; a caller has to sort out the -1 of VlwGlyphIndex first.
  const VlwRecord& r = font.Records[static_cast<std::size_t>(index)];
  // With an ascent of 12 and a dY of 9 the top row lands at y + 3.
  const int left = x + r.DX, top = y + font.Ascent - r.DY;
  for (int row = 0; row < r.Height; ++row) {
    for (int column = 0; column < r.Width; ++column) {
      const std::uint8_t alpha =
          font.Bytes[r.Bitmap + static_cast<std::size_t>(row) * static_cast<std::size_t>(r.Width) +
                     static_cast<std::size_t>(column)];
      if (alpha != 0) Put(canvas, left + column, top + row, alpha);
    }
  }
}

int DrawVlwText(const VlwFont& font, std::u32string_view text, int x, int y, VlwCanvas& canvas) {
  for (const char32_t c : text) {
    // Tested before the lookup, so a record for the space is not used even if the font has one.
    if (c == 0x20) {
      x += font.SpaceWidth;
      continue;
    }
    if (c == '\n') {
      // Back to column 0, not to the column the text started in, so the next line's first glyph
      // has its dX taken back.
      x = 0;
      y += font.YAdvance;
      continue;
    }
    const int index = VlwGlyphIndex(font, c);
    if (index < 0) {
      for (int i = 0; i < font.SpaceWidth; ++i) {
        Put(canvas, x + i, y, 255);
        Put(canvas, x + i, y + font.Ascent - 1, 255);
      }
      // The two edges above already cover the corners, so the sides run from row 1 to row Ascent -
      // 2.
      for (int j = 1; j + 1 < font.Ascent; ++j) {
        Put(canvas, x, y + j, 255);
        Put(canvas, x + font.SpaceWidth - 1, y + j, 255);
      }
      x += font.SpaceWidth + 1;
      continue;
    }
    // A dX of -2 moves the cursor to 2, and drawing then starts at 2 - 2 = 0. The advance counts
    // from the moved cursor.
    if (x == 0) x -= font.Records[static_cast<std::size_t>(index)].DX;
    DrawVlwGlyph(font, index, x, y, canvas);
    x += font.Records[static_cast<std::size_t>(index)].Advance;
  }
  return x;
}
