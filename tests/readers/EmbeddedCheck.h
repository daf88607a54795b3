// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"
#include "FontImage.h"
#include "LvglFont.h"
#include "StrictReaders.h"

#include <string>

// The fonts of LVGL, u8g2 and u8x8 written from an image and read back by
// our strict readers the way each library finds and draws a glyph: every
// glyph the image holds must come back with its pixels at its place from the
// origin and its advance, and a character the font lacks must find nothing.
// A writer may refuse only what its format cannot hold, and then writes
// nothing. False with what went wrong.

// LVGL's bitmaps as written plain and, at 2 and 4 bits a pixel, compressed.
[[nodiscard]] bool CheckLvglRoundTrip(const FontImage& image, const FaceDescription& face, std::string& error);
[[nodiscard]] bool CheckLvglRoundTrip(const FontImage& image, const FaceDescription& face, LvglBitmaps bitmaps,
                                      std::string& error);
[[nodiscard]] bool CheckU8g2RoundTrip(const FontImage& image, const FaceDescription& face, std::string& error);
// Over the codes first..last (of a set, those of its characters up to U+00FF).
[[nodiscard]] bool CheckU8x8RoundTrip(const FontImage& image, const FaceDescription& face, int first, int last,
                                      std::string& error);

// A glyph read back, drawn into an empty cell of the image's with its origin
// at (InkShift, Baseline), pixel values kept, equals the image's glyph.
[[nodiscard]] bool SameGlyph(const ReadGlyph& read, const FontImage& image, int glyph, std::string& error);
