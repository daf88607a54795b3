#pragma once

#include "glyphs/Glyphs.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The headerless font file: records for codes 0..255, each cut into vertical
// strips 8 pixels wide, one byte per row of a strip, bit 7 the leftmost pixel.
// The byte for code c, strip j, row k is at c * (W/8) * C + j * C + k.

inline constexpr std::size_t MaxPathLength = 259;

enum class SaveStatus {
  Saved,
  CouldNotOpen,   // no file was created or changed
  CouldNotWrite,  // a write, flush or close failed; an existing file is kept
};

// The file's bytes for a table.
[[nodiscard]] std::vector<std::uint8_t> EncodeFontFile(const TGlyphEntry (&table)[GlyphCount]);

// Writes the table to `path`. A regular or new file is replaced only once the
// whole file has been written; other targets are written in place. A file that
// cannot be opened for writing, such as a read-only one, is CouldNotOpen.
[[nodiscard]] SaveStatus WriteFontFile(const std::string& path, const TGlyphEntry (&table)[GlyphCount]);

// The same safe write for any bytes, such as other renderings of a font.
[[nodiscard]] SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// How WriteFontFile creates its temporary file next to the target, so tests can
// make that fail; mkstemp's contract. A null creator restores mkstemp.
using TempFileCreator = int (*)(char* pathTemplate);
void SetTempFileCreator(TempFileCreator creator);

// A font file read back, with a cell size the caller knows from elsewhere.
struct FontImage {
  int CellWidth = 0;
  int CellHeight = 0;
  std::vector<std::uint8_t> Pixels;  // 256 glyphs of W x C bytes each, row-major, 1 = ink

  [[nodiscard]] const std::uint8_t* Glyph(int code) const {
    return Pixels.data() + static_cast<std::size_t>(code) * CellWidth * CellHeight;
  }
};

enum class ReadStatus {
  Read,
  BadCellSize,   // W not a positive multiple of 8, or C not positive
  WrongSize,     // the data is not 32 x W x C bytes
  CouldNotOpen,
  CouldNotRead,
};

struct ReadOutcome {
  ReadStatus Status = ReadStatus::Read;
  std::size_t ActualSize = 0;    // bytes found
  std::size_t ExpectedSize = 0;  // 32 x W x C, when the cell is valid
};

[[nodiscard]] ReadOutcome DecodeFontFile(const std::uint8_t* data, std::size_t size, int cellWidth,
                                         int cellHeight, FontImage& image);
[[nodiscard]] ReadOutcome ReadFontFile(const std::string& path, int cellWidth, int cellHeight,
                                       FontImage& image);
