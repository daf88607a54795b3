// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "CodePage.h"
#include "FontCatalog.h"
#include "Glyphs.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Every benchmark here measures this one family, so their times can be set side by side at equal
// point sizes.
TFont DejaVuSans(int points) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(points);
  return font;
}

void BM_Capture(benchmark::State& state) {
  const TFont font = DejaVuSans(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const CaptureOutcome outcome = CaptureGlyphs(font);
    if (outcome.Status != CaptureStatus::Captured) {
      state.SkipWithError("capture failed");
      break;
    }
    // Using a pointer from the last glyph's entry keeps the compiler from treating the captured
    // table as unused.
    benchmark::DoNotOptimize(Glyphs[GlyphCount - 1].Data);
  }
  // CaptureGlyphs leaves its result in the shared Glyphs table, so the table is emptied once
  // timing ends, after a failed capture too.
  ClearGlyphs();
}

// The 256 codes captured into an image at a depth: one bit, as the window
// captures, beside grey of the same glyphs drawn anti-aliased. Grey should
// cost at most 1.5 times one bit.
void BM_CaptureDepth(benchmark::State& state) {
  const TFont font = DejaVuSans(static_cast<int>(state.range(0)));
  CaptureRequest request;
  request.Depth = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // The image is made anew in each pass, so no pass can reuse the pixel storage of the one
    // before.
    FontImage image;
    if (CaptureImage(font, request, image).Status != CaptureStatus::Captured) {
      state.SkipWithError("capture failed");
      break;
    }
    benchmark::DoNotOptimize(image.Pixels.data());
  }
}

// A set capture of every character the face maps, as `--chars all` asks:
// the listing and the capture into an image of its own, of whole cells or
// (second argument 1) cropped to each glyph's ink.
void BM_CaptureSet(benchmark::State& state) {
  const TFont font = DejaVuSans(static_cast<int>(state.range(0)));
  std::size_t glyphs = 0, pixels = 0;
  for (auto _ : state) {
    const FaceCharacters all = ListFaceCharacters(font);
    CaptureRequest request;
    request.Characters = all.Characters;
    request.Cropped = state.range(1) != 0;
    FontImage image;
    // The listing's status is tested first, so a face that could not be listed is never captured.
    if (all.Status != CaptureStatus::Captured || CaptureImage(font, request, image).Status != CaptureStatus::Captured) {
      state.SkipWithError("capture failed");
      break;
    }
    glyphs = static_cast<std::size_t>(image.Codes);
    pixels = image.Pixels.size();
    benchmark::DoNotOptimize(image.Pixels.data());
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.counters["pixel_bytes"] = static_cast<double>(pixels);
}

// The same face file at the same pixel size, opened by FreeType alone.
class FloorFace {
public:
  explicit FloorFace(const ResolvedFace& resolved) {
    // The chain stops at the first failure and leaves the later handles null, which the destructor
    // relies on. A width of 0 tells FreeType to use the height for both.
    ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, resolved.File.c_str(), resolved.Index, &face_) == 0 &&
          FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(resolved.PixelSize)) == 0;
  }
  ~FloorFace() {
    // The face goes before the library, because closing the library also frees the faces still
    // open in it.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // A copy would hold the same two handles and release them a second time.
  FloorFace(const FloorFace&) = delete;
  FloorFace& operator=(const FloorFace&) = delete;
  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] FT_Face Face() const { return face_; }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

// The floor: each character rendered by FreeType alone into a 72 x 72 bitmap.
template <typename Characters>
void RenderAlone(benchmark::State& state, FT_Face face, const Characters& characters) {
  // FreeType gives the ascender in 64ths of a pixel. Shifting by 6 keeps whole pixels, so 928
  // becomes 14.
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  std::array<std::uint8_t, SurfaceSize * SurfaceSize> surface{};
  for (auto _ : state) {
    for (FT_ULong character : characters) {
      // The load flag only chooses hinting suited to one bit a pixel; the second call is what
      // makes the packed bitmap read below.
      if (FT_Load_Char(face, character, FT_LOAD_TARGET_MONO) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        state.SkipWithError("cannot render");
        break;
      }
      // Bitmaps differ in size, so without this the ink of a larger character would show around
      // the next one.
      surface.fill(0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        // bitmap_top counts up from the baseline while y counts down from the top of the cell.
        // With an ascent of 14 and a bitmap_top of 10, row 0 lands on y 4.
        const int y = ascent - face->glyph->bitmap_top + static_cast<int>(row);
        if (y < 0 || y >= SurfaceSize) continue;
        // The pitch may be negative and may include padding. The cast keeps the product signed,
        // where an unsigned row would wrap it.
        const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = face->glyph->bitmap_left + static_cast<int>(col);
          if (x < 0 || x >= SurfaceSize) continue;
          // Bit 7 is the leftmost pixel of a byte: column 10 is in byte 1, shifted right by 5.
          surface[static_cast<std::size_t>(y * SurfaceSize + x)] = (bits[col / 8] >> (7 - col % 8)) & 1;
        }
      }
      benchmark::DoNotOptimize(surface.data());
    }
  }
}

// The same 256 glyphs as BM_Capture.
void BM_FreeTypeFloor(benchmark::State& state) {
  // The catalogue picks the face outside the timed loop, so only FreeType's work is measured.
  const FloorFace face(FontCatalog::Resolve(DejaVuSans(static_cast<int>(state.range(0)))));
  if (!face.Ok()) {
    state.SkipWithError("cannot open the face");
    return;
  }
  std::array<FT_ULong, GlyphCount> characters{};
  for (int code = 0; code < GlyphCount; ++code) {
    // Codes below 32 are drawn as a space, and the conversion to Unicode is done here so that it
    // stays out of the timing.
    characters[code] = ByteToUnicode(DEFAULT_CHARSET, static_cast<std::uint8_t>(code < 32 ? 32 : code));
  }
  RenderAlone(state, face.Face(), characters);
}

// The same characters as BM_CaptureSet.
void BM_FreeTypeFloorSet(benchmark::State& state) {
  const FloorFace face(FontCatalog::Resolve(DejaVuSans(static_cast<int>(state.range(0)))));
  if (!face.Ok()) {
    state.SkipWithError("cannot open the face");
    return;
  }
  std::vector<FT_ULong> characters;
  FT_UInt index = 0;
  // A glyph index of 0 marks the end of the character map, so a face with an empty map gives no
  // characters at all.
  for (FT_ULong c = FT_Get_First_Char(face.Face(), &index); index != 0; c = FT_Get_Next_Char(face.Face(), c, &index))
    characters.push_back(c);
  RenderAlone(state, face.Face(), characters);
}

BENCHMARK(BM_Capture)->Arg(8)->Arg(12)->Arg(24)->Arg(36)->Unit(benchmark::kMicrosecond);
// The product makes twelve runs, with range(0) the point size and range(1) the depth.
BENCHMARK(BM_CaptureDepth)
    ->ArgNames({"pt", "bpp"})
    ->ArgsProduct({{8, 12, 24, 36}, {1, 4, 8}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeFloor)->Arg(8)->Arg(12)->Arg(24)->Arg(36)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureSet)->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeFloorSet)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This must come before fontconfig first starts, as it reads the variable when it loads its
  // configuration.
  setenv("FONTCONFIG_FILE", TARNBY_BENCH_FONTCONFIG, 0);  // an explicit choice wins
  benchmark::Initialize(&argc, argv);
  // Initialize takes its own flags out of argv, so whatever remains is an unknown argument.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
