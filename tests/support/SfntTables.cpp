// SPDX-License-Identifier: MIT
#include "SfntTables.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <stdexcept>
#include <string>

namespace {

// Reads and rewrites tables inside a font file held in memory. RecordOf finds a table's directory
// record, from which SfntTable gives an editable view and WithSfntTable points the record at a new
// table appended to the file. WithOnlyASymbolMap joins the parts: it asks FreeType for the glyphs
// of codes 0 to 255, has SymbolCmap lay them out as a symbol map, and puts that in place of the
// face's cmap. All numbers are big-endian, and the 16-bit and 32-bit helpers do no bounds checks.
constexpr std::size_t DirectoryStart = 12, RecordSize = 16;

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The offset of the table's record in the directory.
std::size_t RecordOf(const FaceBytes& face, std::string_view tag) {
  if (face.size() < DirectoryStart || tag.size() != 4) throw std::invalid_argument("not an SFNT file or tag");
  const auto tables = static_cast<std::size_t>(GetSfnt16(face, 4));
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = DirectoryStart + i * RecordSize;
    // A directory cut short ends the search, which then fails as for a missing table.
    if (record + RecordSize > face.size()) break;
    if (std::string_view(reinterpret_cast<const char*>(face.data() + record), 4) == tag) return record;
  }
  throw std::invalid_argument("the face has no table " + std::string(tag));
}

}  // namespace

void PutSfnt16(std::span<std::uint8_t> table, std::size_t at, int value) {
  table[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  table[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

int GetSfnt16(std::span<const std::uint8_t> table, std::size_t at) { return table[at] << 8 | table[at + 1]; }

// The span points into the face's own buffer: writes change the face, and anything that makes the
// vector reallocate leaves the span dangling.
std::span<std::uint8_t> SfntTable(FaceBytes& face, std::string_view tag) {
  const std::size_t record = RecordOf(face, tag);
  const std::uint32_t offset = Get32(face, record + 8), length = Get32(face, record + 12);
  // Subtracting avoids the sum offset + length, which could wrap in 32 bits.
  if (offset > face.size() || length > face.size() - offset) throw std::invalid_argument("a table past the file's end");
  return std::span(face).subspan(offset, length);
}

FaceBytes WithSfntTable(FaceBytes face, std::string_view tag, std::span<const std::uint8_t> table) {
  const std::size_t record = RecordOf(face, tag);
  // Tables start on 4-byte boundaries: a file of 10 bytes is padded to 12, and the new table
  // begins there. The old table's bytes stay where they are, so the offsets in the other records
  // still hold.
  face.resize((face.size() + 3) / 4 * 4, 0);
  const auto offset = static_cast<std::uint32_t>(face.size());
  face.insert(face.end(), table.begin(), table.end());
  face.resize((face.size() + 3) / 4 * 4, 0);
  Put32(face, record + 8, offset);
  // The length leaves out the padding added after the table.
  Put32(face, record + 12, static_cast<std::uint32_t>(table.size()));
  return face;
}

FaceBytes SymbolCmap(std::span<const std::uint16_t> glyphs) {
  // One segment U+F000..U+F000 + n - 1 through the glyph id array, then the
  // closing segment at U+FFFF that format 4 requires.
  const int n = static_cast<int>(glyphs.size());
  const int segments = 2;
  // Header 4, encoding record 8, fixed subtable fields 16, then 8 per segment and 2 per glyph; 256
  // glyphs make 556 bytes. Fields not written below stay 0.
  FaceBytes cmap(4 + 8 + 16 + 8 * static_cast<std::size_t>(segments) + 2 * glyphs.size(), 0);
  const std::span<std::uint8_t> out(cmap);
  PutSfnt16(out, 0, 0);  // version
  PutSfnt16(out, 2, 1);  // one subtable
  PutSfnt16(out, 4, 3);  // Microsoft
  PutSfnt16(out, 6, 0);  // symbol
  Put32(out, 8, 12);
  const std::size_t sub = 12;
  PutSfnt16(out, sub, 4);
  PutSfnt16(out, sub + 2, static_cast<int>(cmap.size() - sub));
  PutSfnt16(out, sub + 6, 2 * segments);
  PutSfnt16(out, sub + 8, 4);  // search range: 2 x 2^floor(log2(segments))
  PutSfnt16(out, sub + 10, 1);
  PutSfnt16(out, sub + 12, 0);
  // The extra 2 skips the reserved field after the end codes. With two segments the arrays start
  // at 26, 32, 36 and 40, and the ids at 44.
  const std::size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments, ids = ranges + 2 * segments;
  PutSfnt16(out, ends, 0xF000 + n - 1);
  PutSfnt16(out, ends + 2, 0xFFFF);
  PutSfnt16(out, starts, 0xF000);
  PutSfnt16(out, starts + 2, 0xFFFF);
  PutSfnt16(out, deltas + 2, 1);  // 0xFFFF + 1 is glyph 0
  // A range offset counts from its own position, here 44 - 40 = 4. The first delta stays 0, so the
  // ids are used unchanged.
  PutSfnt16(out, ranges, static_cast<int>(ids - ranges));  // from the first range offset to the ids
  for (std::size_t i = 0; i < glyphs.size(); ++i) PutSfnt16(out, ids + 2 * i, glyphs[i]);
  return cmap;
}

FaceBytes WithOnlyASymbolMap(FaceBytes face) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  FT_Face ft = nullptr;
  std::array<std::uint16_t, 256> glyphs{};
  const bool read = FT_New_Memory_Face(library, face.data(), static_cast<FT_Long>(face.size()), 0, &ft) == 0;
  if (read) {
    // A code the face lacks gives glyph 0, so it shows the missing glyph through the new map too.
    for (FT_ULong b = 0; b < glyphs.size(); ++b) glyphs[b] = static_cast<std::uint16_t>(FT_Get_Char_Index(ft, b));
    // FreeType reads the caller's buffer in place, so the face is closed before the bytes are
    // moved on below.
    FT_Done_Face(ft);
  }
  FT_Done_FreeType(library);
  // An empty result tells the caller that FreeType could not open the face.
  if (!read) return {};
  return WithSfntTable(std::move(face), "cmap", SymbolCmap(glyphs));
}
