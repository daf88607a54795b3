// SPDX-License-Identifier: MIT
#include "EmbeddedCheck.h"

#include "LvglFont.h"
#include "LvglReader.h"
#include "U8g2Font.h"
#include "U8g2Reader.h"
#include "U8x8Font.h"
#include "U8x8Reader.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Checks the fonts written as C source for LVGL, u8g2 and u8x8: encode, read back strictly, then
// fetch each character through the format's own lookup and compare it with the image. For LVGL and
// u8g2, CharacterGlyphs tells which glyph of the image a character must show, and SameGlyph
// compares the pixels; u8x8 is compared as whole cells over all codes. Each check also asks for
// characters the font lacks, so a lookup that finds too much fails as well. A refusal by a writer
// passes only for a limit of the format and with no bytes written.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Only a font too large for the format's fields, or one left with no glyph
// the format can hold, may be refused, and then nothing is written.
bool RightlyRefused(const ContainerOutcome& outcome, std::string_view format, std::string& error) {
  // The reason is recognised by the writer's wording, so rewording these messages there makes
  // permitted refusals fail here.
  const bool fields = outcome.Error.find("does not fit its fields") != std::string::npos ||
                      outcome.Error.find("would hold no character") != std::string::npos;
  if (fields && outcome.Bytes.empty()) return true;
  return Fail(error, std::string(format) + " refused: " + outcome.Error);
}

std::string Hex(char32_t cp) { return CodePointText(cp); }

// A glyph's whole cell, whether the image holds cells or ink boxes.
std::vector<std::uint8_t> CellOf(const FontImage& image, int glyph) {
  // The two pointers select the vector's range constructor, so this copies the glyph's bytes.
  if (!image.Cropped()) return {image.Glyph(glyph), image.Glyph(glyph) + image.GlyphBytes()};
  // From here on the image holds only ink boxes, so the cell is rebuilt from blank with the ink at
  // its place.
  std::vector<std::uint8_t> cell(image.GlyphBytes(), 0);
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  if (ink.Empty()) return cell;
  const InkRows rows = image.GlyphInk(glyph);
  for (int y = 0; y < ink.Height; ++y)
    std::copy_n(rows.Row(y), ink.Width,
                cell.begin() + static_cast<std::ptrdiff_t>((ink.Top + y) * image.CellWidth + ink.Left));
  return cell;
}

}  // namespace

// Draws the glyph read into a blank cell and compares the exact values, so shades must match too
// and not just ink. Anything the glyph lacks shows as a difference, because the whole cell is
// compared.
bool SameGlyph(const ReadGlyph& read, const FontImage& image, int glyph, std::string& error) {
  std::vector<std::uint8_t> cell(image.GlyphBytes(), 0);
  for (int y = 0; y < read.Height; ++y) {
    for (int x = 0; x < read.Width; ++x) {
      const std::uint8_t value = read.Pixels[static_cast<std::size_t>(y * read.Width + x)];
      // Blank pixels are skipped before the bounds test, so a box whose empty margin reaches past
      // the cell is accepted; only ink outside it fails.
      if (value == 0) continue;
      // Left counts from the pen's origin and Top from the baseline, negative above it: with
      // Baseline 12 and Top -9, the glyph's first row is row 3 of the cell.
      const int cx = image.InkShift + read.Left + x, cy = image.Baseline + read.Top + y;
      if (cx < 0 || cy < 0 || cx >= image.CellWidth || cy >= image.CellHeight)
        return Fail(error, "glyph " + std::to_string(glyph) + " falls outside the cell");
      cell[static_cast<std::size_t>(cy * image.CellWidth + cx)] = value;
    }
  }
  if (cell != CellOf(image, glyph))
    return Fail(error, "the pixels of glyph " + std::to_string(glyph) + " differ");
  return true;
}

bool CheckLvglRoundTrip(const FontImage& image, const FaceDescription& face, std::string& error) {
  // The plain bitmaps are checked for every image, the compressed ones only at depths that
  // LvglCompresses accepts, and only after the plain ones passed.
  return CheckLvglRoundTrip(image, face, LvglBitmaps::Plain, error) &&
         (!LvglCompresses(image.Depth) || CheckLvglRoundTrip(image, face, LvglBitmaps::Compressed, error));
}

bool CheckLvglRoundTrip(const FontImage& image, const FaceDescription& face, LvglBitmaps bitmaps, std::string& error) {
  const std::string name = "round_trip";
  const ContainerOutcome lvgl = EncodeLvgl(image, face, name, CodeSet().set(), bitmaps);
  if (!lvgl.Ok()) return RightlyRefused(lvgl, "LVGL", error);
  LvglFont font;
  if (!ReadLvglStrictly(Text(lvgl.Bytes), name, font, error)) return Fail(error, "LVGL: " + error);
  if (font.Compressed != (bitmaps == LvglBitmaps::Compressed)) return Fail(error, "LVGL: bitmap_format");
  // LVGL measures base_line up from the bottom of the line, the image its baseline down from the
  // top: with a height of 16 and a baseline at 12, base_line must be 4.
  if (font.LineHeight != image.CellHeight || font.BaseLine != image.CellHeight - image.Baseline)
    return Fail(error, "LVGL: line_height or base_line");
  if (font.Bpp != image.Depth) return Fail(error, "LVGL: bpp");

  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, error)) return Fail(error, "LVGL: " + error);
  std::set<char32_t> held;
  for (const CharacterGlyph& c : characters) {
    // It stays out of `held` as well, so when a map starts at 1 it is tested below as an absent
    // character.
    if (c.CodePoint == 0) continue;  // LVGL never looks it up
    held.insert(c.CodePoint);
    // The same font data must serve both lookups, so each character is fetched under the rules of
    // either version.
    for (const LvglVersion version : {LvglVersion::V8, LvglVersion::V9}) {
      ReadGlyph glyph;
      if (!LvglGlyph(font, c.CodePoint, version, glyph)) return Fail(error, "LVGL finds no glyph for " + Hex(c.CodePoint));
      if (!SameGlyph(glyph, image, c.Glyph, error)) return Fail(error, "LVGL, " + Hex(c.CodePoint) + ": " + error);
      if (glyph.Advance != image.Metrics[static_cast<std::size_t>(c.Glyph)].Advance)
        return Fail(error, "LVGL: the advance of " + Hex(c.CodePoint));
    }
  }
  // Around every map, and in each sparse map's first gap, a character the
  // font lacks: LVGL 9 finds nothing, 8.3 nothing or a blank glyph.
  std::vector<char32_t> absent;
  for (const LvglCharacterMap& map : font.Maps) {
    absent.push_back(static_cast<char32_t>(map.RangeStart - 1));
    absent.push_back(static_cast<char32_t>(map.RangeStart + map.RangeLength));
    // List holds ascending offsets from RangeStart. With RangeStart 0x20 and the list 0, 1, 5, the
    // step from 0 to 1 is no gap; at 5 the absent character is 0x20 + 1 + 1 = 0x22, and the loop
    // stops.
    for (std::size_t i = 1; i < map.List.size(); ++i) {
      if (map.List[i] == map.List[i - 1] + 1) continue;
      absent.push_back(static_cast<char32_t>(map.RangeStart + map.List[i - 1] + 1));
      break;
    }
  }
  for (const char32_t letter : absent) {
    // The character next to one map may belong to another map, and then it is rightly found.
    if (held.contains(letter)) continue;
    if (LvglGlyphId(font, letter, LvglVersion::V9) != 0) return Fail(error, "LVGL 9 finds a glyph for " + Hex(letter));
    const long id = LvglGlyphId(font, letter, LvglVersion::V8);
    if (id == 0) continue;
    // Tested before the descriptor is fetched, as an id past the end would index outside Glyphs.
    if (id >= static_cast<long>(font.Glyphs.size()))
      return Fail(error, "LVGL 8.3 reads past the descriptors for " + Hex(letter));
    const LvglDescriptor& d = font.Glyphs[static_cast<std::size_t>(id)];
    // For 8.3 an id other than 0 is tolerated only when it shows nothing and does not move the
    // pen.
    if (d.Width != 0 || d.Advance != 0) return Fail(error, "LVGL 8.3 draws another glyph for " + Hex(letter));
  }
  return true;
}

bool CheckU8g2RoundTrip(const FontImage& image, const FaceDescription& face, std::string& error) {
  const std::string name = "round_trip";
  const ContainerOutcome u8g2 = EncodeU8g2(image, face, name);
  if (!u8g2.Ok()) return RightlyRefused(u8g2, "u8g2", error);
  U8g2Font font;
  if (!ReadU8g2Strictly(Text(u8g2.Bytes), name, font, error)) return Fail(error, "u8g2: " + error);

  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, error)) return Fail(error, "u8g2: " + error);
  // Together with the lookups below this rules out extra glyphs: the counts agree and each
  // expected character is found.
  if (font.Characters.size() != characters.size()) return Fail(error, "u8g2: a glyph count other than the image's");
  std::set<char32_t> held;
  // The box around all inked glyphs, with y counted upwards from the baseline, to be compared with
  // the one the font declares.
  int left = 0, bottom = 0, right = 0, top = 0;
  bool inked = false;
  for (const CharacterGlyph& c : characters) {
    held.insert(c.CodePoint);
    ReadGlyph glyph;
    if (!U8g2Glyph(font, c.CodePoint, glyph, error))
      return Fail(error, "u8g2 finds no glyph for " + Hex(c.CodePoint) + (error.empty() ? "" : ": " + error));
    if (!SameGlyph(glyph, image, c.Glyph, error)) return Fail(error, "u8g2, " + Hex(c.CodePoint) + ": " + error);
    if (glyph.Advance != image.Metrics[static_cast<std::size_t>(c.Glyph)].Advance)
      return Fail(error, "u8g2: the advance of " + Hex(c.CodePoint));
    // A blank glyph has had its advance checked but must not stretch the box.
    if (glyph.Width == 0) continue;
    // Top counts downwards, so the signs turn: Top -9 and Height 11 give a bottom of -2 and a top
    // of 9.
    const int glyphBottom = -glyph.Top - glyph.Height;
    // The first inked glyph sets the limits instead of widening them from 0; if all glyphs start
    // at column 1, left must be 1. A font without ink keeps a box of zeros.
    left = inked ? std::min(left, glyph.Left) : glyph.Left;
    bottom = inked ? std::min(bottom, glyphBottom) : glyphBottom;
    right = inked ? std::max(right, glyph.Left + glyph.Width) : glyph.Left + glyph.Width;
    top = inked ? std::max(top, -glyph.Top) : -glyph.Top;
    inked = true;
  }
  if (font.BoxWidth != right - left || font.BoxHeight != top - bottom || font.BoxLeft != left ||
      font.BoxBottom != bottom)
    return Fail(error, "u8g2: the font's box is not the glyphs'");
  // Next to every character, one the font lacks: u8g2 finds nothing.
  for (const CharacterGlyph& c : characters) {
    for (const char32_t next : {c.CodePoint - 1, c.CodePoint + 1}) {
      // For character 0 the subtraction wraps to the largest 32-bit value, and the limit of 0xFFFF
      // drops it.
      if (held.contains(next) || next > 0xFFFF) continue;
      ReadGlyph glyph;
      if (U8g2Glyph(font, next, glyph, error)) return Fail(error, "u8g2 finds a glyph for " + Hex(next));
      // The lookup fails both for a missing character and for broken data; only an empty `error`
      // shows that it was merely missing.
      if (!error.empty()) return Fail(error, "u8g2, " + Hex(next) + ": " + error);
    }
  }
  return true;
}

bool CheckU8x8RoundTrip(const FontImage& image, const FaceDescription& face, int first, int last, std::string& error) {
  const std::string name = "round_trip";
  const ContainerOutcome u8x8 = EncodeU8x8(image, face, name, {first, last});
  const bool set = !image.CodePoints.empty();
  // For a set, the range shrinks to the characters at its ends: the digits 0x30 to 0x39 asked for
  // as 0x20 to 0x7F give 0x30 to 0x39. It relies on ascending code points.
  const int expectFirst = set ? std::max(first, static_cast<int>(image.CodePoints.front())) : first;
  const int expectLast = set ? std::min(last, static_cast<int>(image.CodePoints.back())) : last;
  if (!u8x8.Ok()) {
    // What the format cannot hold: part tiles, a set's characters past
    // U+00FF, more tiles than a byte counts or 16-bit offsets reach.
    const long tiles = static_cast<long>(image.CellWidth / 8) * (image.CellHeight / 8);
    // Each tile takes 8 bytes: 96 codes of 2 by 3 tiles come to 96 * 6 * 8 + 3 = 4611 and fit,
    // while 256 codes of 32 tiles come to 65539, more than 0xFFFF.
    const bool cannotHold = image.Cropped() || image.CellWidth % 8 != 0 || image.CellHeight % 8 != 0 ||
                            (set && image.CodePoints.back() > 0xFF) || tiles > 255 ||
                            (expectLast - expectFirst + 1) * tiles * 8 + 3 > 0xFFFF;
    if (cannotHold && u8x8.Bytes.empty()) return true;
    if (set && expectFirst > expectLast && u8x8.Bytes.empty()) return true;  // none of the set's in the range
    return Fail(error, "u8x8 refused: " + u8x8.Error);
  }
  U8x8Font font;
  if (!ReadU8x8Strictly(Text(u8x8.Bytes), name, font, error)) return Fail(error, "u8x8: " + error);
  if (font.Across * 8 != image.CellWidth || font.Down * 8 != image.CellHeight) return Fail(error, "u8x8: the tiles");
  if (font.First != expectFirst || font.Last != expectLast) return Fail(error, "u8x8: first or last");
  // Runs over all codes and not just the font's range: a code outside it has glyph -1 and must be
  // drawn blank.
  for (int code = 0; code < GlyphCount; ++code) {
    int glyph = code >= font.First && code <= font.Last ? code : -1;
    if (set && glyph >= 0) {
      // Within the range a set may have gaps; such a code falls back to -1 and must be blank too.
      const auto at = std::find(image.CodePoints.begin(), image.CodePoints.end(), static_cast<char32_t>(code));
      glyph = at != image.CodePoints.end() ? static_cast<int>(at - image.CodePoints.begin()) : -1;
    }
    const std::vector<std::uint8_t> drawn = U8x8Glyph(font, code);
    const std::vector<std::uint8_t> cell = glyph >= 0 ? CellOf(image, glyph) : std::vector<std::uint8_t>(drawn.size());
    // With both ends given, std::equal also requires equal lengths. The tiles must hold exactly 1
    // for ink and 0 elsewhere, whatever value the image has for ink.
    const bool same = std::equal(drawn.begin(), drawn.end(), cell.begin(), cell.end(),
                                 [](std::uint8_t a, std::uint8_t b) { return a == (b != 0 ? 1 : 0); });
    if (!same) return Fail(error, "u8x8: the tiles of code " + std::to_string(code) + " differ");
  }
  return true;
}
