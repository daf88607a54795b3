// SPDX-License-Identifier: MIT
// Finds the glyph view's sheet in a screenshot (binary PPM) and compares each
// cell with a saved font file, decoded by the file format's own reader.
// Usage: tarnby_glyph_shot_check SHOT.ppm FONT.bin W C
// Exit status 0 when every pixel matches, 1 with the first difference.

#include "FontFile.h"
#include "FontImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Compares a sheet of 16 x 16 glyph cells in a screenshot with the glyphs of a font file. main
// reads both files, scans the picture row by row for the sheet's top left corner, with GridAt
// confirming each candidate, and then compares the cells pixel by pixel, stopping at the first
// difference. A wrong number of arguments ends it with status 2. ReadPpm reads the file's bytes
// straight into an array of this struct, so it must stay three bytes in the order red, green,
// blue.
struct Rgb {
  std::uint8_t R, G, B;
  friend bool operator==(Rgb, Rgb) = default;
};

// Colours are compared exactly, with no tolerance, so these three must be the very values on the
// screen.
constexpr Rgb Ink{0x00, 0x00, 0x00};
constexpr Rgb Background{0xFF, 0xFF, 0xFF};
constexpr Rgb Grid{0x80, 0x80, 0xC0};

struct Shot {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb> Pixels;
  // There is no bounds check here: callers keep x and y inside the picture, as GridAt does by
  // testing the sheet's size first.
  [[nodiscard]] Rgb At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

bool ReadPpm(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> shot.Width >> shot.Height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || shot.Width <= 0 || shot.Height <= 0) return false;
  // Drops the one whitespace byte between the header and the pixels, which >> leaves unread;
  // otherwise each colour would be off by a byte.
  in.get();
  shot.Pixels.resize(static_cast<std::size_t>(shot.Width) * shot.Height);
  in.read(reinterpret_cast<char*>(shot.Pixels.data()), static_cast<std::streamsize>(shot.Pixels.size() * 3));
  // A file that ends before its last pixel is refused.
  return static_cast<std::size_t>(in.gcount()) == shot.Pixels.size() * 3;
}

// Whether all 17 rows and 17 columns of grid lines lie at x0, y0.
bool GridAt(const Shot& shot, int x0, int y0, int pitchX, int pitchY) {
  // Sixteen cells have seventeen lines, hence the 1: a pitch of 9 gives 16 * 9 + 1 = 145 pixels.
  const int width = 16 * pitchX + 1, height = 16 * pitchY + 1;
  if (x0 + width > shot.Width || y0 + height > shot.Height) return false;
  for (int line = 0; line <= 16; ++line) {
    for (int x = 0; x < width; ++x)
      if (!(shot.At(x0 + x, y0 + line * pitchY) == Grid)) return false;
    for (int y = 0; y < height; ++y)
      if (!(shot.At(x0 + line * pitchX, y0 + y) == Grid)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s SHOT.ppm FONT.bin W C\n", argv[0]);
    return 2;
  }
  const int w = std::atoi(argv[3]), c = std::atoi(argv[4]);
  Shot shot;
  if (!ReadPpm(argv[1], shot)) {
    std::fprintf(stderr, "%s is not a binary PPM\n", argv[1]);
    return 1;
  }
  FontImage font;
  const ReadOutcome read = ReadFontFile(argv[2], w, c, font);
  if (read.Status != ReadStatus::Read) {
    std::fprintf(stderr, "%s does not read as a %dx%d font file (%zu bytes)\n", argv[2], w, c, read.ActualSize);
    return 1;
  }

  // At zoom 1 a cell is W x C screen pixels inside the grid.
  const int pitchX = w + 1, pitchY = c + 1;
  int x0 = -1, y0 = -1;
  // The break below leaves only the inner loop; the test of x0 ends the outer one, so the first
  // match is kept.
  for (int y = 0; y < shot.Height && x0 < 0; ++y)
    for (int x = 0; x < shot.Width; ++x)
      if (shot.At(x, y) == Grid && GridAt(shot, x, y, pitchX, pitchY)) {
        x0 = x;
        y0 = y;
        break;
      }
  if (x0 < 0) {
    std::fprintf(stderr, "no %dx%d sheet at zoom 1 in the %dx%d screenshot\n", w, c, shot.Width, shot.Height);
    return 1;
  }

  int ink = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    const std::uint8_t* glyph = font.Glyph(code);
    // The 1 steps over the grid line. For cells of 8 x 16, code 0x41 is in column 1 and row 4, so
    // it starts at x0 + 10 and y0 + 69.
    const int left = x0 + 1 + (code % 16) * pitchX, top = y0 + 1 + (code / 16) * pitchY;
    for (int y = 0; y < c; ++y)
      for (int x = 0; x < w; ++x) {
        const bool fileInk = glyph[y * w + x] != 0;
        const Rgb seen = shot.At(left + x, top + y);
        ink += fileInk ? 1 : 0;
        if (!(seen == (fileInk ? Ink : Background))) {
          std::fprintf(stderr, "code 0x%02X pixel %d,%d: the file has %s, the screen #%02x%02x%02x\n", code, x, y,
                       fileInk ? "ink" : "background", seen.R, seen.G, seen.B);
          return 1;
        }
      }
  }
  // An empty font would match an empty sheet and prove nothing, so it counts as a failure.
  if (ink == 0) {
    std::fprintf(stderr, "the file holds no ink, so nothing was compared\n");
    return 1;
  }
  std::printf("sheet at %d,%d: all 256 cells equal the file (%d ink pixels)\n", x0, y0, ink);
  return 0;
}
