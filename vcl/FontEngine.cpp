/*
 * Turns a font description into one-bit glyphs, using FreeType to load and rasterise faces. One
 * process-wide engine holds the library and a cache of faces that renderers share, while each
 * renderer keeps an FT_Size of its own on the face. Use must come before Glyph: it opens the face,
 * scales the line metrics and strokes, and maps the 256 byte values to glyph indices. Glyph then
 * renders a byte on first request and stores its ink as horizontal runs. Since size and transform
 * are state of the shared face, they are set again before each load.
 */
#include "vcl/FontEngine.h"

#include "vcl/CodePage.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace {

// Cleared when the engine goes at process exit: FT_Done_FreeType has then
// released every face together with the sizes that canvases made on them.
bool engineAlive = false;

class Engine {
public:
  // A failed initialisation leaves library_ null and engineAlive false; FreeTypeLibrary turns that
  // into an exception on each call.
  Engine() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    engineAlive = true;
  }
  ~Engine() {
    engineAlive = false;
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // A copy would pass the same library to FT_Done_FreeType twice.
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FT_Library library_ = nullptr;
  // Keyed by file and face index, since one collection file holds several faces. The handles
  // belong to the library and go with it.
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// FreeType's 26.6 values count 64ths of a pixel, so adding 32 rounds to the nearest, halves
// upwards: 96 (1.5 pixels) gives 2, and -96 gives -1.
int RoundPixels(FT_Pos value26d6) { return static_cast<int>((value26d6 + 32) >> 6); }

// Returns 0 when the face gives no design units; callers must test for that before dividing by the
// result.
int UnitsPerEm(FT_Face face) {
  if (face->units_per_EM != 0) return face->units_per_EM;
  // Bitmap-only sfnt faces keep their design units in head alone.
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  return head != nullptr ? head->Units_Per_EM : 0;
}

// FreeType marks an absent OS/2 table with version 0xFFFF, so its fields must not be read then.
const TT_OS2* Os2Table(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

// Where a face gives no stroke of its own: in thousandths of the em, a thin
// line just under the baseline and one through the lower-case letters' middle.
constexpr int kDefaultUnits = 1000;
constexpr int kDefaultUnderlinePosition = -100;
constexpr int kDefaultStrikeOutPosition = 300;
constexpr int kDefaultStrokeThickness = 50;

// positionUnits is the top of the stroke above the baseline in design units.
TextStroke ScaleStroke(int positionUnits, int thicknessUnits, int units, int emPixels,
                       int ascent, int lineHeight) {
  // Top counts rows down from the top of the line, where the baseline is at row `ascent`. With an
  // ascent of 16, a line height of 20 and an em of 20, the default underline gives 16 - (-2) = 18
  // for Top and a thickness of 1.
  TextStroke stroke;
  stroke.Top = ascent - MulDiv(positionUnits, emPixels, units);
  stroke.Thickness = std::max(1, MulDiv(thicknessUnits, emPixels, units));
  // Kept inside the line, so the stroke is part of what the text covers.
  stroke.Thickness = std::min(stroke.Thickness, std::max(lineHeight, 1));
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires: a line
  // height of 0 still has a stroke 1 thick and would give -1.
  stroke.Top = std::clamp(stroke.Top, 0, std::max(lineHeight - stroke.Thickness, 0));
  return stroke;
}

// A face given as it is has no fontconfig to ask for synthetic styles, so it
// takes them by fontconfig's stock rules: emboldened when bold is asked of a
// face that is not bold, sheared by 0.2 when italic is asked of an upright
// outline face.
ResolvedFace AsGiven(FT_Face face, const TFont& font) {
  ResolvedFace resolved;
  // FreeType keeps the face number in the low 16 bits and a variable font's named instance above
  // them.
  resolved.Index = static_cast<int>(face->face_index & 0xFFFF);
  if (face->family_name != nullptr) resolved.Family = face->family_name;
  if (face->style_name != nullptr) resolved.StyleName = face->style_name;
  // The size is chosen before the styles because the italic test below reads StrikeIndex.
  if (!ChooseFaceSize(face, font, resolved))
    throw EFontError("The font \"" + resolved.Family + "\" has neither outlines nor bitmap strikes");
  resolved.SyntheticBold = font.Style.Contains(fsBold) && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  if (font.Style.Contains(fsItalic) && resolved.StrikeIndex < 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
    resolved.SyntheticOblique = true;
    // In the order xx, xy, yx, yy: x grows by 0.2 of the height, so a point 10 pixels above the
    // baseline moves 2 to the right.
    resolved.Transform = {1, 0.2, 0, 1};
  }
  return resolved;
}

}  // namespace

FT_Library FreeTypeLibrary() {
  FT_Library library = TheEngine().library_;
  if (library == nullptr) throw EFontError("FreeType could not be initialised");
  return library;
}

// Also false before the first use of the engine, not just after its end.
bool FreeTypeAlive() { return engineAlive; }

// FcInit runs once and its failure is remembered, but the current configuration is asked for on
// each call. It stays fontconfig's, so callers must not destroy it.
FcConfig* FontConfig() {
  static const bool initialised = FcInit() == FcTrue;
  FcConfig* config = initialised ? FcConfigGetCurrent() : nullptr;
  if (config == nullptr) throw EFontError("fontconfig could not load its configuration");
  return config;
}

// Returns null when the file cannot be opened as a face; that is not cached, so a later call tries
// again. The handle is shared and must not be released by the caller.
FT_Face CachedFace(const std::string& file, int index) {
  FT_Library library = FreeTypeLibrary();
  auto& faces = TheEngine().faces_;
  const auto key = std::make_pair(file, index);
  if (const auto it = faces.find(key); it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  faces.emplace(key, face);
  return face;
}

// The OS/2 Windows metrics come first, and the face's own ascender and descender serve when both
// are zero. For example, usWinAscent 1920 and usWinDescent 512 in 2048 units give 15 and 4 at 16
// pixels. Descent is positive downwards, hence the negated descender.
FaceLineMetrics ScalableLineMetrics(FT_Face face, int emPixels) {
  const int units = UnitsPerEm(face);
  if (units <= 0) return {emPixels, 0};
  const TT_OS2* os2 = Os2Table(face);
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0)
    return {MulDiv(os2->usWinAscent, emPixels, units), MulDiv(os2->usWinDescent, emPixels, units)};
  return {MulDiv(face->ascender, emPixels, units), MulDiv(-face->descender, emPixels, units)};
}

// If the strike cannot be selected, its listed height stands as the ascent, with no descent.
FaceLineMetrics StrikeLineMetrics(FT_Face face, int strike) {
  FaceLineMetrics metrics{face->available_sizes[strike].height, 0};
  // A size of its own, so the canvases' sizes on this shared face stay as they are.
  FT_Size previous = face->size;
  FT_Size probe = nullptr;
  if (FT_New_Size(face, &probe) != 0) return metrics;
  FT_Activate_Size(probe);
  if (FT_Select_Size(face, strike) == 0) {
    metrics.Ascent = RoundPixels(face->size->metrics.ascender);
    metrics.Descent = -RoundPixels(face->size->metrics.descender);
  }
  // Releasing the active size leaves FreeType to pick another of the face's sizes, so the previous
  // one is activated again explicitly.
  FT_Done_Size(probe);
  if (previous != nullptr) FT_Activate_Size(previous);
  return metrics;
}

// Gives one byte per pixel, 1 for ink, top row first and without the padding of the source rows.
std::vector<std::uint8_t> BitmapInk(const FT_Bitmap& bitmap) {
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * rows, 0);
  if (bitmap.buffer == nullptr) return ink;
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  // At least 2, so that grays - 1 below is never zero, which would make every pixel ink.
  const unsigned grays = std::max<unsigned>(bitmap.num_grays, 2);
  for (unsigned r = 0; r < rows; ++r) {
    // A negative pitch stores the bottom row first.
    const unsigned char* row = bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
    std::uint8_t* out = ink.data() + static_cast<std::size_t>(r) * width;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        for (unsigned x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        break;
      case FT_PIXEL_MODE_GRAY:
        // Scales the level to 0..255 and cuts at 128: with 256 levels ink starts at 128, with 17
        // levels at 9.
        for (unsigned x = 0; x < width; ++x) out[x] = row[x] * 255u >= 128u * (grays - 1) ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY2:
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u) >= 2 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY4:
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15u) >= 8 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_BGRA:
        // The fourth byte is alpha; the colour itself plays no part.
        for (unsigned x = 0; x < width; ++x) out[x] = row[4 * x + 3] >= 128 ? 1 : 0;
        break;
      default:
        break;  // sub-pixel layouts are never requested
    }
  }
  return ink;
}

// Runs come row by row, left to right, with the end exclusive: the row 0 1 1 0 1 gives 1 to 3 and
// 4 to 5. A run never crosses into the next row.
std::vector<InkRun> InkRuns(const std::vector<std::uint8_t>& ink, int width, int rows) {
  std::vector<InkRun> runs;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = ink.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < width && row[x] != 0) ++x;
      runs.push_back({r, begin, x});
    }
  }
  return runs;
}

// Gives the same runs as InkRuns over BitmapInk, but reads one-bit rows up to a byte at a time. In
// an 8-pixel row 00011100, three zeros move x to 3, three ones move it to 6, and the run is 3 to
// 6.
std::vector<InkRun> BitmapInkRuns(const FT_Bitmap& bitmap) {
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr)
    return InkRuns(BitmapInk(bitmap), static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<InkRun> runs;
  runs.reserve(rows);
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  for (unsigned r = 0; r < rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
    // The bits of x's byte from x on, moved to the top; the freed bits read as background.
    const auto bitsFrom = [row](unsigned x) { return static_cast<std::uint8_t>(row[x >> 3] << (x & 7)); };
    unsigned x = 0;
    while (x < width) {
      const unsigned zeros = static_cast<unsigned>(std::countl_zero(bitsFrom(x)));
      const unsigned remaining = 8 - (x & 7);
      // The zeros shifted in are counted too, so the count can exceed the bits left in the byte; x
      // then moves only to the next byte.
      if (zeros >= remaining) {
        x += remaining;
        continue;
      }
      x += zeros;
      // Bits past the width are padding and must not start a run.
      if (x >= width) break;
      const unsigned begin = x;
      for (;;) {
        const unsigned ones = static_cast<unsigned>(std::countl_one(bitsFrom(x)));
        const unsigned left = 8 - (x & 7);
        x += ones;
        // Ones filling the rest of the byte mean the run may go on in the next one. The width test
        // also stops the loop before it reads beyond the row.
        if (ones < left || x >= width) break;
      }
      x = std::min(x, width);
      runs.push_back({static_cast<int>(r), static_cast<int>(begin), static_cast<int>(x)});
    }
  }
  return runs;
}

FontRenderer::~FontRenderer() {
  if (size_ != nullptr && engineAlive) FT_Done_Size(size_);
}

// Only the given face, name, height, bold and italic call for reopening; a new charset just remaps
// the bytes. font_ is stored last, and a failed Open leaves opened_ false, so the next Use opens
// again even for the same font.
void FontRenderer::Use(const TFont& font, const std::shared_ptr<FontFace>& given) {
  const bool sameShape = opened_ && given == given_ && font.Name == font_.Name && font.Height == font_.Height &&
                         font.Style.Contains(fsBold) == font_.Style.Contains(fsBold) &&
                         font.Style.Contains(fsItalic) == font_.Style.Contains(fsItalic);
  if (!sameShape)
    Open(font, given);
  else if (font.Charset != font_.Charset)
    MapBytes(font.Charset);
  font_ = font;
}

// The new size is made and checked before the old one is released, so an exception on the way
// leaks neither.
void FontRenderer::Open(const TFont& font, const std::shared_ptr<FontFace>& given) {
  opened_ = false;
  rendered_.reset();
  ResolvedFace resolved;
  FT_Face face = nullptr;
  if (given) {
    face = given->Handle();
    resolved = AsGiven(face, font);
  } else {
    resolved = FontCatalog::Resolve(font);
    face = CachedFace(resolved.File, resolved.Index);
    if (face == nullptr) throw EFontError("The font file \"" + resolved.File + "\" could not be loaded");
  }
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) throw EFontError("The font \"" + resolved.Family + "\" could not be sized");
  // FT_Select_Size and FT_Set_Pixel_Sizes act on the face's active size, so without this they
  // would resize another renderer's.
  FT_Activate_Size(size);
  FaceLineMetrics metrics;
  FT_Error error = 0;
  if (resolved.StrikeIndex >= 0) {
    error = FT_Select_Size(face, resolved.StrikeIndex);
    metrics = {RoundPixels(face->size->metrics.ascender), -RoundPixels(face->size->metrics.descender)};
  } else {
    const auto ppem = static_cast<FT_UInt>(resolved.PixelSize);
    error = FT_Set_Pixel_Sizes(face, ppem, ppem);
    metrics = ScalableLineMetrics(face, resolved.PixelSize);
  }
  if (error != 0) {
    FT_Done_Size(size);
    throw EFontError("The font \"" + resolved.Family + "\" cannot be drawn at " +
                     std::to_string(resolved.PixelSize) + " pixels");
  }

  if (size_ != nullptr) FT_Done_Size(size_);
  given_ = given;  // only now: the old size lived on the old face
  face_ = face;
  size_ = size;
  resolved_ = std::move(resolved);
  metrics_ = metrics;

  const int em = resolved_.PixelSize;
  const int lineHeight = LineHeight();
  const int units = UnitsPerEm(face_);
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
  const TT_OS2* os2 = Os2Table(face_);
  // A thickness of zero counts as no stroke given. The non-sfnt branch adds half the thickness to
  // turn the centre into the top: -100 with thickness 50 becomes -75.
  if (units > 0 && post != nullptr && post->underlineThickness > 0)
    underline_ = ScaleStroke(post->underlinePosition, post->underlineThickness, units, em, metrics_.Ascent, lineHeight);
  else if (units > 0 && !FT_IS_SFNT(face_) && face_->underline_thickness > 0)  // FreeType gives the centre
    underline_ = ScaleStroke(face_->underline_position + face_->underline_thickness / 2,
                             face_->underline_thickness, units, em, metrics_.Ascent, lineHeight);
  else
    underline_ = ScaleStroke(kDefaultUnderlinePosition, kDefaultStrokeThickness, kDefaultUnits, em,
                             metrics_.Ascent, lineHeight);
  if (units > 0 && os2 != nullptr && os2->yStrikeoutSize > 0)
    strikeOut_ = ScaleStroke(os2->yStrikeoutPosition, os2->yStrikeoutSize, units, em, metrics_.Ascent, lineHeight);
  else
    strikeOut_ = ScaleStroke(kDefaultStrikeOutPosition, kDefaultStrokeThickness, kDefaultUnits, em,
                             metrics_.Ascent, lineHeight);

  // Needs face_ already set; opened_ follows last, so an exception here still forces a reopening.
  MapBytes(font.Charset);
  opened_ = true;
}

// Looks up all the indices at once and stores them, so later rendering does not depend on which
// charmap the shared face has selected.
void FontRenderer::MapBytes(TFontCharset charset) {
  rendered_.reset();
  FT_CharMap unicode = nullptr, symbol = nullptr;
  for (FT_Int i = 0; i < face_->num_charmaps; ++i) {
    FT_CharMap map = face_->charmaps[i];
    if (map->encoding == FT_ENCODING_UNICODE && unicode == nullptr) unicode = map;
    if (map->encoding == FT_ENCODING_MS_SYMBOL && symbol == nullptr) symbol = map;
  }
  // The symbol map is used when the charset asks for it or when there is no Unicode map to use
  // instead.
  const bool viaSymbol = symbol != nullptr && (charset == SYMBOL_CHARSET || unicode == nullptr);
  FT_CharMap map = viaSymbol ? symbol : unicode;
  if (map == nullptr || FT_Set_Charmap(face_, map) != 0) {
    glyphIndex_.fill(0);  // nothing maps, so every byte draws the missing glyph
    return;
  }
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // Microsoft symbol maps place their characters from U+F000, so byte 0x41 is looked up as
    // 0xF041.
    const FT_ULong code = viaSymbol ? 0xF000u + b : ByteToUnicode(charset, byte);
    glyphIndex_[b] = FT_Get_Char_Index(face_, code);
  }
}

// A glyph that failed to render is also marked as rendered, so its empty result stays until Open
// or MapBytes resets the marks. The reference is to the cache slot, which is refilled after such a
// reset.
const RenderedGlyph& FontRenderer::Glyph(std::uint8_t byte) {
  RenderedGlyph& glyph = glyphs_[byte];
  if (!rendered_.test(byte)) {
    Render(byte, glyph);
    rendered_.set(byte);
  }
  return glyph;
}

void FontRenderer::Render(std::uint8_t byte, RenderedGlyph& glyph) {
  glyph = RenderedGlyph{};
  FT_Activate_Size(size_);
  FT_Matrix shear{};
  if (resolved_.SyntheticOblique) {
    // FreeType matrices are 16.16 fixed point: 0.2 becomes 13107.
    shear.xx = static_cast<FT_Fixed>(resolved_.Transform[0] * 65536.0);
    shear.xy = static_cast<FT_Fixed>(resolved_.Transform[1] * 65536.0);
    shear.yx = static_cast<FT_Fixed>(resolved_.Transform[2] * 65536.0);
    shear.yy = static_cast<FT_Fixed>(resolved_.Transform[3] * 65536.0);
  }
  // The transform stays on the shared face, so an upright font must clear what an oblique one may
  // have left.
  FT_Set_Transform(face_, resolved_.SyntheticOblique ? &shear : nullptr, nullptr);

  // Colour strikes come as BGRA and go through the alpha threshold; outlines
  // never ask for colour, so colour-layered faces stay solid too.
  const FT_Int32 flags = FT_LOAD_TARGET_MONO | (resolved_.StrikeIndex >= 0 ? FT_LOAD_COLOR : 0);
  FT_Error error = FT_Load_Glyph(face_, glyphIndex_[byte], flags);
  // A glyph that cannot be loaded is replaced by glyph 0, the missing glyph.
  if (error != 0 && glyphIndex_[byte] != 0) error = FT_Load_Glyph(face_, 0, flags);
  if (error != 0) return;  // nothing to draw: an empty glyph of no width

  FT_GlyphSlot slot = face_->glyph;
  // Comes before the advance is read, because emboldening also widens it.
  if (resolved_.SyntheticBold) FT_GlyphSlot_Embolden(slot);
  glyph.Advance = RoundPixels(slot->advance.x);
  // Strike glyphs are bitmaps already. If an outline fails to render, the glyph keeps its advance
  // but has no ink.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) return;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(slot->bitmap.width);
  glyph.Rows = static_cast<int>(slot->bitmap.rows);
  // The runs are extracted now because the next load on this face overwrites the slot's bitmap.
  glyph.Runs = BitmapInkRuns(slot->bitmap);
}
