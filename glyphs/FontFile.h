// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"
#include "Layout.h"
#include "SafeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The headerless font file: records for codes 0..255 in one of the layouts
// of Layout.h. The window's files are strips: each record cut into vertical
// strips 8 pixels wide, one byte per row of a strip, bit 7 the leftmost pixel.
// The byte for code c, strip j, row k is at c * (W/8) * C + j * C + k.

// One record, (W/8) x C bytes, in every layout; N times that for pixels of
// N bits (rows of W x N / 8 bytes).
[[nodiscard]] constexpr std::size_t FontRecordSize(int cellWidth, int cellHeight, int depth = 1) {
  return static_cast<std::size_t>(cellWidth / 8) * static_cast<std::size_t>(depth) *
         static_cast<std::size_t>(cellHeight);
}
// The whole file of 256 records: 32 x W x C bytes, 32 x N x W x C for N bits.
[[nodiscard]] constexpr std::size_t FontFileSize(int cellWidth, int cellHeight, int depth = 1) {
  return GlyphCount * FontRecordSize(cellWidth, cellHeight, depth);
}
// Those sizes in words: "(W/8) x C" and "32 x W x C"; "(W/2) x C" and
// "128 x W x C" at 4 bits.
[[nodiscard]] std::string FontRecordSizeText(int depth = 1);
[[nodiscard]] std::string FontFileSizeText(int depth = 1);

// The file's bytes: one record for each code the image holds.
[[nodiscard]] std::vector<std::uint8_t> EncodeFontFile(const FontImage& image,
                                                      FontLayout layout = FontLayout::Strips);

// The window's save takes a path of at most 259 bytes, as its path buffer of
// 260 holds; a longer one cannot be opened. The command line has no such limit.
inline constexpr std::size_t MaxPathLength = 259;

// Writes the image's file to `path` through the safe writer: the window's save.
[[nodiscard]] SaveStatus WriteFontFile(const std::string& path, const FontImage& image);

enum class ReadStatus {
  Read,
  BadCellSize,   // W not a positive multiple of 8, C not positive, or (in a
                 // page layout) C not a multiple of 8
  BadDepth,      // a depth the layout does not hold
  WrongSize,     // the data is not 32 x W x C bytes
  CouldNotOpen,
  CouldNotRead,
};

struct ReadOutcome {
  ReadStatus Status = ReadStatus::Read;
  std::size_t ActualSize = 0;    // bytes found
  std::size_t ExpectedSize = 0;  // 32 x N x W x C, when the cell and depth are valid
  // A stream read to the end ran on past ExpectedSize: ActualSize is only how
  // far it was read, one byte past.
  bool Longer = false;
  int Error = 0;  // the errno with CouldNotOpen and CouldNotRead
};

// A whole file of 256 records back into an image of pixels of `depth` bits,
// with a cell size, layout and depth the caller knows from elsewhere.
[[nodiscard]] ReadOutcome DecodeFontFile(const std::uint8_t* data, std::size_t size, int cellWidth,
                                         int cellHeight, FontImage& image,
                                         FontLayout layout = FontLayout::Strips, int depth = 1);
[[nodiscard]] ReadOutcome ReadFontFile(const std::string& path, int cellWidth, int cellHeight,
                                       FontImage& image, FontLayout layout = FontLayout::Strips, int depth = 1);
// The same from an open descriptor, such as standard input, which stays open.
[[nodiscard]] ReadOutcome ReadFontStream(int fd, int cellWidth, int cellHeight, FontImage& image,
                                         FontLayout layout = FontLayout::Strips, int depth = 1);
