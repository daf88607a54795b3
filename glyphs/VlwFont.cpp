// SPDX-License-Identifier: MIT
#include "VlwFont.h"

#include "Characters.h"
#include "HexText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Writes a .vlw font in two passes. EncodeVlw first fills a Record for each chosen character and
// checks its fields, so a refusal returns before Bytes is sized. It then adds up the exact size of
// the file, resizes Bytes once and writes header, records, bitmaps and trailer through one moving
// pointer. PutNumber and PutText advance that pointer without a bounds check, so the sum and the
// writes must agree to the byte. The bitmaps carry no index of their own and must follow the order
// of the records.
struct Record {
  char32_t CodePoint = 0;
  int Height = 0, Width = 0, Advance = 0, DY = 0, DX = 0;
  int Glyph = -1;  // in the image; -1 for the clear pixel of a glyph without ink
};

// Writes the low 32 bits, highest byte first, and moves the caller's pointer on by four. A
// negative value goes out in two's complement: a dX of -2 becomes FF FF FF FE.
void PutNumber(std::uint8_t*& at, std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  *at++ = static_cast<std::uint8_t>(bits >> 24);
  *at++ = static_cast<std::uint8_t>(bits >> 16);
  *at++ = static_cast<std::uint8_t>(bits >> 8);
  *at++ = static_cast<std::uint8_t>(bits);
}

// Java's modified UTF-8, as DataInputStream.readUTF takes it: U+0000 as two
// bytes and a character past U+FFFF as its two surrogates. A byte that is not
// UTF-8 becomes '?'. At most 65535 bytes, ending on a whole character.
std::string ModifiedUtf8(const std::string& text) {
  std::string out;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Appends one character whole or, if it would pass the limit, nothing, and then returns false to
  // end the loop.
  const auto put = [&](char32_t c) {
    std::string piece;
    if (c == 0) {
      piece = "\xC0\x80";
    } else if (c > 0xFFFF) {
      // U+1F600 leaves v = 0xF600, which splits into 0xD83D and 0xDE00. Both go into one piece, so
      // the limit cannot part them.
      const char32_t v = c - 0x10000;
      AppendUtf8(piece, 0xD800 + (v >> 10));
      AppendUtf8(piece, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUtf8(piece, c);
    }
    // The limit is what the 16-bit length in PutText can count.
    if (out.size() + piece.size() > 0xFFFF) return false;
    out += piece;
    return true;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned lead = byte(i);
    // 0 marks a byte that cannot start a character: a continuation byte, 0xC0 and 0xC1, which
    // would only begin overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The length is checked against the end of the text before the loop reads any following byte.
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (int k = 1; whole && k < length; ++k) {
      const unsigned next = byte(i + static_cast<std::size_t>(k));
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms are refused, such as E0 80 80 for U+0000. Two-byte ones need no test, as
    // their lead bytes were ruled out above.
    const bool shortest = length < 3 || (length == 3 ? c >= 0x800 : c >= 0x10000);
    if (!whole || !shortest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      if (!put('?')) break;
      // Only the one byte is skipped, so reading picks up again at the next: E2 41 gives "?A".
      ++i;
      continue;
    }
    if (!put(c)) break;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The length takes two bytes, high byte first, so the text must be no longer than 65535 bytes;
// ModifiedUtf8 sees to that for the name.
void PutText(std::uint8_t*& at, const std::string& text) {
  *at++ = static_cast<std::uint8_t>(text.size() >> 8);
  *at++ = static_cast<std::uint8_t>(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
}

}  // namespace

ContainerOutcome EncodeVlw(const FontImage& image, const FaceDescription& face, const CodeSet& codes) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> metrics;
  if (!ContainerGlyphs(image, metrics, outcome.Error)) return outcome;
  if (!IsPixelDepth(image.Depth)) {
    outcome.Error = "the glyphs have " + std::to_string(image.Depth) + " bits a pixel, none of 1, 2, 4 or 8";
    return outcome;
  }
  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, outcome.Error, codes)) return outcome;
  // The report at the end reads the first and last record, so there must be at least one.
  if (characters.empty()) {
    outcome.Error = "the vlw font would hold no character";
    return outcome;
  }
  const std::string refused = "the vlw font does not fit its fields: ";

  // Every record, and the check of its fields, before any byte.
  std::vector<Record> records(characters.size());
  std::size_t bitmapBytes = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const CharacterGlyph& c = characters[i];
    // The metrics are indexed by glyph, not by the character's position in the list.
    const ContainerGlyph& g = metrics[static_cast<std::size_t>(c.Glyph)];
    Record& r = records[i];
    r.CodePoint = c.CodePoint;
    r.Advance = g.Advance;
    // Glyph stays -1 here, which later makes the bitmap loop write the single zero byte that this
    // 1 x 1 box counts for.
    if (g.Ink.Empty()) {
      r.Width = r.Height = 1;
      r.DY = 1;  // the clear pixel sits just above the baseline, below no line's descent
    } else {
      const OriginBox box = BoxFromOrigin(image, g.Ink);
      // The order is that of Record's fields, height before width. DY is the top edge above the
      // baseline: a box 7 high whose bottom is at -2 has DY 5, and 7 - 5 = 2 rows lie below.
      r = {c.CodePoint, box.Height, box.Width, g.Advance, box.Bottom + box.Height, box.Left, c.Glyph};
    }
    const auto which = [&] { return CharacterLabel(image, face.Encoding, c); };
    if (c.CodePoint > VlwLastCharacter) {
      outcome.Error = refused + which() + " is past U+FFFF, the last character that TFT_eSPI's 16-bit code points hold";
    } else if (r.Width > 255 || r.Height > 255) {
      outcome.Error = refused + which() + " is " + std::to_string(r.Width) + "x" + std::to_string(r.Height) +
                      " pixels, more than the 255 that TFT_eSPI's 8-bit width and height hold";
    } else if (r.Advance < 0 || r.Advance > 255) {
      outcome.Error = refused + which() + " advances " + std::to_string(r.Advance) +
                      " pixels, outside the 0..255 that TFT_eSPI's 8-bit xAdvance holds";
    } else if (r.DX < -128 || r.DX > 127) {
      outcome.Error = refused + which() + " starts " + std::to_string(r.DX) +
                      " pixels right of its origin, outside the -128..127 that TFT_eSPI's signed 8-bit dX holds";
    } else if (r.DY < -32768 || r.DY > 32767) {
      outcome.Error = refused + which() + " reaches " + std::to_string(r.DY) +
                      " pixels above its baseline, outside what TFT_eSPI's signed 16-bit dY holds";
    }
    if (!outcome.Ok()) return outcome;
    bitmapBytes += static_cast<std::size_t>(r.Width) * static_cast<std::size_t>(r.Height);
  }

  const std::string name = ModifiedUtf8(face.StyleName.empty() ? face.Family : face.Family + " " + face.StyleName);
  const bool smooth = image.Depth > 1;
  // The line reaches the highest and the lowest ink of the glyphs held.
  int ascent = 0, descent = 0;
  for (const Record& r : records) {
    ascent = std::max(ascent, r.DY);
    descent = std::max(descent, r.Height - r.DY);
  }
  // Processing sizes text by it, so it is never 0.
  const int size = face.PixelSize > 0 ? face.PixelSize : image.CellHeight;
  // The trailer is the name behind its two-byte length, an empty text's length and the smooth
  // byte. One glyph of 5 x 7 with a name of 4 bytes makes 24 + 28 + 35 + 2 + 4 + 2 + 1 = 96.
  const std::size_t total =
      VlwHeaderBytes + records.size() * VlwRecordBytes + bitmapBytes + 2 + name.size() + 2 + 1;
  outcome.Bytes.resize(total);
  std::uint8_t* at = outcome.Bytes.data();
  for (const std::int64_t value : {static_cast<std::int64_t>(records.size()), std::int64_t{VlwVersion},
                                   std::int64_t{size}, std::int64_t{0}, std::int64_t{ascent}, std::int64_t{descent}})
    PutNumber(at, value);
  // Seven numbers of four bytes are VlwRecordBytes, and the six above VlwHeaderBytes; a number
  // added to either list needs its constant changed too.
  for (const Record& r : records)
    for (const std::int64_t value : {std::int64_t{r.CodePoint}, std::int64_t{r.Height}, std::int64_t{r.Width},
                                     std::int64_t{r.Advance}, std::int64_t{r.DY}, std::int64_t{r.DX}, std::int64_t{0}})
      PutNumber(at, value);
  // Each level widened once, through a table, not a division a pixel.
  const int top = TopValue(image.Depth);
  std::array<std::uint8_t, 256> alpha{};
  // With a top value of 3 the levels become 0, 85, 170 and 255. A value above the top is held at
  // 255 instead of wrapping in the byte.
  for (int p = 0; p < 256; ++p) alpha[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(std::min(p, top) * 255 / top);
  for (const Record& r : records) {
    if (r.Glyph < 0) {
      *at++ = 0;
      continue;
    }
    // Rows and columns are counted by the record's own box, so the bytes written match what
    // bitmapBytes added up.
    const InkRows rows = image.GlyphInk(r.Glyph);
    for (int y = 0; y < r.Height; ++y)
      at = std::transform(rows.Row(y), rows.Row(y) + r.Width, at, [&alpha](std::uint8_t p) { return alpha[p]; });
  }
  PutText(at, name);
  PutText(at, "");  // no PostScript name: Processing then never swaps in a system font for these pixels
  *at++ = smooth ? 1 : 0;

  outcome.Info = {{"glyphs", std::to_string(records.size()) + ", " + CodePointText(records.front().CodePoint) + ".." +
                                 CodePointText(records.back().CodePoint)},
                  {"bitmaps", std::to_string(bitmapBytes) + " bytes of 8-bit alpha" +
                                  (image.Depth == 8 ? std::string() : ", widened from " + std::to_string(image.Depth) +
                                                                          (image.Depth == 1 ? " bit" : " bits"))},
                  {"line", "ascent " + std::to_string(ascent) + ", descent " + std::to_string(descent) +
                               ": TFT_eSPI's yAdvance " + std::to_string(ascent + descent)},
                  {"encoding", CharactersInfo(image, face, characters)}};
  return outcome;
}
