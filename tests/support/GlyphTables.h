// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"
#include "Glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

// Glyph tables for tests: made by hand, or the live one checked against a
// snapshot (a FontImage from SnapshotGlyphs).

// Whether the pixel (x, y) of code's glyph holds ink.
using PixelRule = std::function<bool(int code, int x, int y)>;

// A table owned by the test, for code that takes a table to run without a
// capture. Codes from storedCodes up stay empty, as after a capture that
// stopped there.
class HandMadeTable {
public:
  HandMadeTable(int width, int height, const PixelRule& ink, int storedCodes = GlyphCount);
  [[nodiscard]] const TGlyphEntry (&Entries() const)[GlyphCount] { return entries_; }

private:
  std::vector<std::vector<std::uint8_t>> blocks_;
  TGlyphEntry entries_[GlyphCount];
};

// The cell and the codes, not every pixel, when a comparison fails.
void PrintTo(const FontImage& image, std::ostream* out);

// The image of a capture that stopped at `codes`: its first codes, nothing after.
[[nodiscard]] FontImage FirstCodes(const FontImage& image, int codes);

// One glyph's pixels; none for a code the image does not hold.
[[nodiscard]] std::vector<std::uint8_t> GlyphOf(const FontImage& image, int code);

// The live table holds exactly the image: each of its codes in its cell with
// its pixels, and nothing stored from there up. A failure names the first code
// that differs.
[[nodiscard]] testing::AssertionResult TableIs(const FontImage& expected);

// The ink pixels of the whole live table.
[[nodiscard]] long InkInTable();
