// SPDX-License-Identifier: MIT
#pragma once

#include "EnumSet.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// What the graphics half of the platform layer speaks in: colours, charsets,
// font styles, the font choice and the errors. No Qt here; the core and the
// command line sit on it.

using TColor = std::uint32_t;  // 0xRRGGBB

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x808000;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x008080;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = clBlack;

using TFontCharset = std::uint8_t;

inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset OEM_CHARSET = 255;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset THAI_CHARSET = 222;

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;

using TFontStyles = TSet<TFontStyle>;

// a * b / c in 64 bits, rounded to nearest with halves away from zero; -1 when c is 0.
[[nodiscard]] int MulDiv(int a, int b, int c);

// How text is rasterised: one bit, each pixel solid ink or background (the
// default, and the rule of every capture of one bit), or anti-aliased, each
// pixel the ink's coverage blended over the background.
enum class TFontQuality : std::uint8_t { fqNonAntialiased, fqAntialiased };
using enum TFontQuality;

// A font choice. Height < 0 is the em size in pixels (character height without
// internal leading); Height > 0 is the cell height (ascent + descent).
class TFont {
public:
  // Fixed, so the same choice always gives the same pixels on any screen.
  static constexpr int PixelsPerInch = 96;

  std::string Name = "MS Sans Serif";
  int Height = -11;
  TFontStyles Style;
  TColor Color = clWindowText;
  TFontCharset Charset = DEFAULT_CHARSET;
  TFontQuality Quality = fqNonAntialiased;

  [[nodiscard]] int Size() const { return -MulDiv(Height, 72, PixelsPerInch); }
  void SetSize(int points) { Height = -MulDiv(points, PixelsPerInch, 72); }

  friend bool operator==(const TFont&, const TFont&) = default;
};

class EInvalidGraphicOperation : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A face file that cannot be opened or rendered at all.
class EFontError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(TSize, TSize) = default;
};

// 0xRRGGBB to a 5-6-5 pixel.
[[nodiscard]] constexpr std::uint16_t ColorTo565(TColor color) {
  const unsigned r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
