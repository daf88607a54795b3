// SPDX-License-Identifier: MIT
#include "FontRenderer.h"

#include "CodePage.h"
#include "FaceNotice.h"
#include "FaceSize.h"
#include "FontCatalog.h"
#include "FontFace.h"
#include "FreeType.h"

#include <algorithm>
#include <string>
#include <utility>

#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

namespace {

// Where a face gives no stroke of its own: in thousandths of the em, a thin
// line just under the baseline and one through the lower-case letters' middle.
constexpr int DefaultUnits = 1000;
constexpr int DefaultUnderlinePosition = -100;
constexpr int DefaultStrikeOutPosition = 300;
constexpr int DefaultStrokeThickness = 50;

// positionUnits is the top of the stroke above the baseline in design units.
TextStroke ScaleStroke(int positionUnits, int thicknessUnits, int units, int emPixels,
                       int ascent, int lineHeight) {
  TextStroke stroke;
  stroke.Top = ascent - MulDiv(positionUnits, emPixels, units);
  stroke.Thickness = std::max(1, MulDiv(thicknessUnits, emPixels, units));
  // Kept inside the line, so the stroke is part of what the text covers.
  stroke.Thickness = std::min(stroke.Thickness, std::max(lineHeight, 1));
  stroke.Top = std::clamp(stroke.Top, 0, std::max(lineHeight - stroke.Thickness, 0));
  return stroke;
}

// A face given as it is has no fontconfig to ask for synthetic styles, so it
// takes them by fontconfig's stock rules: emboldened when bold is asked of a
// face that is not bold, sheared by 0.2 when italic is asked of an upright
// outline face.
ResolvedFace AsGiven(FT_Face face, const TFont& font) {
  ResolvedFace resolved;
  resolved.Index = static_cast<int>(face->face_index & 0xFFFF);
  if (face->family_name != nullptr) resolved.Family = face->family_name;
  if (face->style_name != nullptr) resolved.StyleName = face->style_name;
  if (!ChooseFaceSize(face, font, resolved))
    throw EFontError("The font \"" + resolved.Family + "\" has neither outlines nor bitmap strikes");
  ReadFaceNotice(face, resolved);
  resolved.SyntheticBold = font.Style.Contains(fsBold) && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  if (font.Style.Contains(fsItalic) && resolved.StrikeIndex < 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
    resolved.SyntheticOblique = true;
    resolved.Transform = {1, 0.2, 0, 1};
  }
  return resolved;
}

}  // namespace

FontRenderer::~FontRenderer() {
  if (size_ != nullptr && FreeTypeAlive()) FT_Done_Size(size_);
}

void FontRenderer::Use(const TFont& font, const std::shared_ptr<FontFace>& given) {
  const bool sameShape = opened_ && given == given_ && font.Name == font_.Name && font.Height == font_.Height &&
                         font.Style.Contains(fsBold) == font_.Style.Contains(fsBold) &&
                         font.Style.Contains(fsItalic) == font_.Style.Contains(fsItalic) &&
                         font.Quality == font_.Quality;
  if (!sameShape) Open(font, given);
  font_ = font;
}

void FontRenderer::Use(const TFont& font, const std::shared_ptr<FontFace>& given, const CodePage& codePage) {
  Use(font, given);
  if (!mapped_ || codePage != codePage_) MapBytes(codePage);
}

void FontRenderer::Open(const TFont& font, const std::shared_ptr<FontFace>& given) {
  opened_ = false;
  mapped_ = false;
  rendered_.reset();
  characters_.clear();
  haveLast_ = false;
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
  if (units > 0 && post != nullptr && post->underlineThickness > 0)
    underline_ = ScaleStroke(post->underlinePosition, post->underlineThickness, units, em, metrics_.Ascent, lineHeight);
  else if (units > 0 && !FT_IS_SFNT(face_) && face_->underline_thickness > 0)  // FreeType gives the centre
    underline_ = ScaleStroke(face_->underline_position + face_->underline_thickness / 2,
                             face_->underline_thickness, units, em, metrics_.Ascent, lineHeight);
  else
    underline_ = ScaleStroke(DefaultUnderlinePosition, DefaultStrokeThickness, DefaultUnits, em,
                             metrics_.Ascent, lineHeight);
  if (units > 0 && os2 != nullptr && os2->yStrikeoutSize > 0)
    strikeOut_ = ScaleStroke(os2->yStrikeoutPosition, os2->yStrikeoutSize, units, em, metrics_.Ascent, lineHeight);
  else
    strikeOut_ = ScaleStroke(DefaultStrikeOutPosition, DefaultStrokeThickness, DefaultUnits, em,
                             metrics_.Ascent, lineHeight);

  // A face may hold a map of the basic plane beside a full one; the full one,
  // as FreeType itself prefers, so characters past U+FFFF are found too.
  unicodeMap_ = symbolMap_ = nullptr;
  FT_CharMap fullUnicode = nullptr;
  for (FT_Int i = 0; i < face_->num_charmaps; ++i) {
    FT_CharMap map = face_->charmaps[i];
    const bool full = (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_UCS_4) ||
                      (map->platform_id == TT_PLATFORM_APPLE_UNICODE &&
                       (map->encoding_id == TT_APPLE_ID_UNICODE_32 || map->encoding_id == TT_APPLE_ID_FULL_UNICODE));
    if (map->encoding == FT_ENCODING_UNICODE && unicodeMap_ == nullptr) unicodeMap_ = map;
    if (map->encoding == FT_ENCODING_UNICODE && full && fullUnicode == nullptr) fullUnicode = map;
    if (map->encoding == FT_ENCODING_MS_SYMBOL && symbolMap_ == nullptr) symbolMap_ = map;
  }
  if (fullUnicode != nullptr) unicodeMap_ = fullUnicode;
  opened_ = true;
}

void FontRenderer::MapBytes(const CodePage& codePage) {
  rendered_.reset();
  codePage_ = codePage;
  mapped_ = true;
  const bool viaSymbol = symbolMap_ != nullptr && (codePage.Symbol() || unicodeMap_ == nullptr);
  FT_CharMap map = viaSymbol ? symbolMap_ : unicodeMap_;
  if (map == nullptr || FT_Set_Charmap(face_, map) != 0) {
    glyphIndex_.fill(0);  // nothing maps, so every byte draws the missing glyph
    return;
  }
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const FT_ULong code = viaSymbol ? 0xF000u + b : codePage.ToUnicode(byte);
    glyphIndex_[b] = FT_Get_Char_Index(face_, code);
  }
}

const RenderedGlyph& FontRenderer::Glyph(std::uint8_t byte) {
  RenderedGlyph& glyph = glyphs_[byte];
  if (!rendered_.test(byte)) {
    Render(glyphIndex_[byte], glyph);
    rendered_.set(byte);
  }
  return glyph;
}

FT_UInt FontRenderer::CharacterIndex(char32_t character) {
  // The face is shared with other renderers, whose byte maps may have chosen
  // another of its maps.
  FT_CharMap map = unicodeMap_ != nullptr ? unicodeMap_ : symbolMap_;
  if (map == nullptr) return 0;
  if (face_->charmap != map && FT_Set_Charmap(face_, map) != 0) return 0;
  FT_UInt index = FT_Get_Char_Index(face_, character);
  if (index == 0 && map == symbolMap_ && character <= 0xFF) index = FT_Get_Char_Index(face_, 0xF000u + character);
  return index;
}

void FontRenderer::KeepCharacters(bool keep) {
  if (keep == keepCharacters_) return;
  keepCharacters_ = keep;
  characters_.clear();
  haveLast_ = false;
}

const RenderedGlyph& FontRenderer::CharacterGlyph(char32_t character) {
  if (!keepCharacters_) {
    if (!haveLast_ || lastCharacter_ != character) {
      haveLast_ = false;  // not kept half-made
      Render(CharacterIndex(character), last_);
      lastCharacter_ = character;
      haveLast_ = true;
    }
    return last_;
  }
  const auto [it, added] = characters_.try_emplace(character);
  if (added) {
    try {
      Render(CharacterIndex(character), it->second);
    } catch (...) {
      characters_.erase(it);  // not kept half-made
      throw;
    }
  }
  return it->second;
}

bool FontRenderer::HasCharacter(char32_t character) { return CharacterIndex(character) != 0; }

std::vector<char32_t> FontRenderer::Characters() {
  std::vector<char32_t> characters;
  FT_CharMap map = unicodeMap_ != nullptr ? unicodeMap_ : symbolMap_;
  if (map == nullptr || (face_->charmap != map && FT_Set_Charmap(face_, map) != 0)) return characters;
  FT_UInt index = 0;
  // FreeType walks the map in ascending order of code; a damaged map's
  // surrogates and values past Unicode are no characters.
  for (FT_ULong code = FT_Get_First_Char(face_, &index); index != 0; code = FT_Get_Next_Char(face_, code, &index))
    if (code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) characters.push_back(static_cast<char32_t>(code));
  return characters;
}

void FontRenderer::Render(FT_UInt index, RenderedGlyph& glyph) {
  glyph = RenderedGlyph{};
  FT_Activate_Size(size_);
  FT_Matrix shear{};
  if (resolved_.SyntheticOblique) {
    shear.xx = static_cast<FT_Fixed>(resolved_.Transform[0] * 65536.0);
    shear.xy = static_cast<FT_Fixed>(resolved_.Transform[1] * 65536.0);
    shear.yx = static_cast<FT_Fixed>(resolved_.Transform[2] * 65536.0);
    shear.yy = static_cast<FT_Fixed>(resolved_.Transform[3] * 65536.0);
  }
  FT_Set_Transform(face_, resolved_.SyntheticOblique ? &shear : nullptr, nullptr);

  // Colour strikes come as BGRA and go through the alpha threshold; outlines
  // never ask for colour, so colour-layered faces stay solid too.
  // Anti-aliased outlines take light hinting: vertical only, so stems stay
  // sharp along the rows while shapes and spacing keep the design's.
  const bool antialiased = font_.Quality == fqAntialiased;
  const FT_Int32 flags =
      (antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO) | (resolved_.StrikeIndex >= 0 ? FT_LOAD_COLOR : 0);
  FT_Error error = FT_Load_Glyph(face_, index, flags);
  if (error != 0 && index != 0) error = FT_Load_Glyph(face_, 0, flags);
  if (error != 0) return;  // nothing to draw: an empty glyph of no width

  FT_GlyphSlot slot = face_->glyph;
  if (resolved_.SyntheticBold) FT_GlyphSlot_Embolden(slot);
  glyph.Advance = RoundPixels(slot->advance.x);
  const FT_Render_Mode mode = antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, mode) != 0) return;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) return;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  if (!antialiased) {
    glyph.Ink = BitmapInkBits(slot->bitmap);
    return;
  }
  glyph.Coverage = BitmapCoverage(slot->bitmap);
  glyph.Ink = PixelInkBits(glyph.Coverage, static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows));
}
