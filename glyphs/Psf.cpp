// SPDX-License-Identifier: MIT
#include "Psf.h"

#include "Characters.h"

#include <algorithm>

namespace {

// Shifting out the lowest byte first makes the field little-endian on any host: Psf2Magic,
// 0x864AB572, goes out as 72 B5 4A 86.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends one glyph's cell, packing from an image that holds a byte per pixel, hence the step of
// CellWidth from row to row. Rows round up to whole bytes: 12 pixels take (12 + 7) / 8 = 2.
void PutGlyph(std::vector<std::uint8_t>& bytes, const FontImage& image, int code) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.CellWidth + 7) / 8;
  // Kept as an index because the resize may move the vector's storage; the pointer is formed
  // afresh for each row after it.
  std::size_t at = bytes.size();
  bytes.resize(at + rowBytes * static_cast<std::size_t>(image.CellHeight));
  const std::uint8_t* row = image.Glyph(code);
  for (int y = 0; y < image.CellHeight; ++y, row += image.CellWidth) at += PackPixels(row, image.CellWidth, bytes.data() + at);
}

}  // namespace

// Every refusal comes before the first byte is written, so a failed outcome has an Error and no
// Bytes. Then follow the header, all glyphs, and the table with one entry per glyph in the same
// order. The warnings come last, as they need the finished size, and they leave the font usable
// for other readers.
ContainerOutcome EncodePsf(const FontImage& image, const FaceDescription& face, PsfVersion version) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> glyphs;
  if (!ContainerGlyphs(image, glyphs, outcome.Error)) return outcome;
  if (image.Cropped()) {
    outcome.Error = "PSF holds each glyph's whole cell, and the glyphs were kept cropped to their ink";
    return outcome;
  }
  const std::string cell = std::to_string(image.CellWidth) + "x" + std::to_string(image.CellHeight);
  const bool psf1 = version == PsfVersion::Psf1;
  const bool set = !image.CodePoints.empty();
  // PSF1's header has a byte for the height but none for the width, so no other width could be
  // told to a reader.
  if (psf1 && image.CellWidth != 8) {
    outcome.Error = "PSF1 holds glyphs 8 pixels wide only, and the cell is " + cell;
    return outcome;
  }
  // The height is stored in a single byte; 256 would wrap to 0.
  if (psf1 && image.CellHeight > 255) {
    outcome.Error = "PSF1 holds glyphs of at most 255 rows, and the cell is " + cell;
    return outcome;
  }
  // The count written below stops at Psf1MaxGlyphs, so the loops would drop the characters past it
  // without a word.
  if (psf1 && image.Codes > Psf1MaxGlyphs) {
    outcome.Error = "PSF1 holds at most " + std::to_string(Psf1MaxGlyphs) + " glyphs, and the set has " +
                    std::to_string(image.Codes) + " characters";
    return outcome;
  }
  const std::vector<char32_t> points = GlyphCodePoints(image, face.Encoding);
  // PSF1's table is UCS-2, with 0xFFFE and 0xFFFF as its marks: a set's
  // character it cannot name would be a glyph no one can reach.
  if (psf1 && set) {
    // Only a set is refused for this. A code page's character out of reach just gets an empty
    // entry in the table.
    const auto beyond = std::ranges::find_if(points, [](char32_t cp) { return cp >= 0xFFFE; });
    if (beyond != points.end()) {
      outcome.Error = "PSF1's table holds characters up to U+FFFD only, and the set holds " + CodePointText(*beyond);
      return outcome;
    }
  }
  // Must equal what PutGlyph appends, since it goes into PSF2's header and sizes the blank glyphs:
  // a 12x24 cell takes 2 * 24 = 48 bytes.
  const std::size_t glyphBytes = static_cast<std::size_t>((image.CellWidth + 7) / 8) * static_cast<std::size_t>(image.CellHeight);
  // PSF1 holds 256 glyphs, or 512 with its mode bit; a shorter table is padded
  // with blank glyphs without a character.
  const int count = !psf1 ? image.Codes : image.Codes <= GlyphCount ? GlyphCount : Psf1MaxGlyphs;

  std::vector<std::uint8_t>& bytes = outcome.Bytes;
  // Room for the largest case: a table entry is at most four UTF-8 bytes and a terminator, five in
  // all, and PSF1's four bytes fit within that.
  bytes.reserve(Psf2HeaderSize + static_cast<std::size_t>(count) * (glyphBytes + 5));
  if (psf1) {
    // The mode bit has to agree with the padded count: 200 characters make 256 glyphs without it,
    // 300 make 512 with it.
    const std::uint8_t mode = Psf1HasTable | (count == Psf1MaxGlyphs ? Psf1Has512 : 0);
    bytes = {Psf1Magic[0], Psf1Magic[1], mode, static_cast<std::uint8_t>(image.CellHeight)};
  } else {
    // Eight fields of four bytes make the 32 of Psf2HeaderSize. Their order is fixed, with the
    // height before the width.
    Put32(bytes, Psf2Magic);
    Put32(bytes, 0);  // version
    Put32(bytes, Psf2HeaderSize);
    Put32(bytes, Psf2HasTable);
    Put32(bytes, static_cast<std::uint32_t>(count));
    Put32(bytes, static_cast<std::uint32_t>(glyphBytes));
    Put32(bytes, static_cast<std::uint32_t>(image.CellHeight));
    Put32(bytes, static_cast<std::uint32_t>(image.CellWidth));
  }
  // Only PSF1 reaches the padding, as PSF2's count is the image's own.
  for (int code = 0; code < count; ++code) {
    if (code < image.Codes)
      PutGlyph(bytes, image, code);
    else
      bytes.insert(bytes.end(), glyphBytes, 0);
  }
  // Each glyph's entry: its character, then the terminator. PSF1 speaks UCS-2,
  // so a code page's character beyond it is left out there.
  for (int code = 0; code < count; ++code) {
    // The blank glyphs have no element in `points`, so the bound is tested before indexing.
    const char32_t cp = code < image.Codes ? points[static_cast<std::size_t>(code)] : NoCodePoint;
    if (psf1) {
      // Low byte first: U+2588 becomes 88 25, followed by the terminator FF FF.
      if (cp < 0xFFFE) {
        bytes.push_back(static_cast<std::uint8_t>(cp & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(cp >> 8));
      }
      bytes.push_back(0xFF);
      bytes.push_back(0xFF);
    } else {
      if (cp != NoCodePoint) {
        std::string utf8;
        AppendUtf8(utf8, cp);
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
      }
      // The byte FF never occurs in UTF-8, so it ends an entry unmistakably: U+00E9 gives C3 A9
      // FF. A glyph without a character still needs it, because entries are matched to glyphs by
      // position.
      bytes.push_back(0xFF);
    }
  }

  // kbd's own limits, found by feeding its tools files on either side of
  // them: "Font is too big", "Bad character width", "Bad character height".
  const std::string format = psf1 ? "PSF1" : "PSF2";
  // Counts the whole file, header and table included; exactly SetfontMaxFileSize bytes pass
  // without a warning.
  if (bytes.size() > SetfontMaxFileSize)
    outcome.Warnings.push_back("the " + format + " font takes " + std::to_string(bytes.size()) +
                               " bytes, more than the " + std::to_string(SetfontMaxFileSize) +
                               " that setfont reads of a font file: the console will not load it as too big");
  if (image.CellWidth > SetfontMaxCellSide || image.CellHeight > SetfontMaxCellSide)
    outcome.Warnings.push_back("the " + format + " font's cell " + cell + " is larger than the " +
                               std::to_string(SetfontMaxCellSide) + "x" + std::to_string(SetfontMaxCellSide) +
                               " that setfont loads: the console will not take its glyphs");
  // Only PSF2 can get here, since PSF1's count is 256 or 512.
  if (count > Psf1MaxGlyphs)
    outcome.Warnings.push_back("the " + format + " font has " + std::to_string(count) + " glyphs, more than the " +
                               std::to_string(Psf1MaxGlyphs) + " that the console loads");

  const std::string table = std::string(psf1 ? "UCS-2" : "UTF-8") + " table";
  outcome.Info = {{"glyphs", std::to_string(count)},
                  {"glyph cell", cell + ", " + std::to_string(glyphBytes) + " bytes each"},
                  {"encoding", set ? table + " of a set of " + std::to_string(image.Codes) + " characters, " +
                                         CodePointText(points.front()) + " to " + CodePointText(points.back())
                                   : table + " from " + face.EncodingName +
                                         ", codes without a character at U+F700 + code"}};
  return outcome;
}
