// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"
#include "FontImage.h"

#include <cstdint>
#include <string>
#include <vector>

// The vlw smooth font written from an image and read back by our strict
// reader as TFT_eSPI finds and draws a glyph: every character the image
// holds must come back at its record, in ascending order, its pixels widened
// to 8-bit alpha at their place from the origin, with its advance, inside a
// line whose ascent and descent are the highest and lowest ink; a character
// the font lacks must find nothing. The writer may refuse only what the
// format's fields cannot hold, and then writes nothing. The image may hold
// cells or ink boxes. False with what went wrong.
[[nodiscard]] bool CheckVlwRoundTrip(const FontImage& image, const FaceDescription& face, std::string& error,
                                     const CodeSet& codes = CodeSet().set());

// The image's glyph in a cell of its size, each pixel widened from the
// image's depth to 0..255 as the vlw file holds it.
[[nodiscard]] std::vector<std::uint8_t> WidenedCell(const FontImage& image, int glyph);
