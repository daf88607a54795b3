// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

// A BDF 2.1 font (Glyph Bitmap Distribution Format) of the image's codes: each
// glyph cropped to its ink with its box placed from the baseline, its advance
// as DWIDTH, and an ISO10646-1 ENCODING from the code page (see
// ContainerCodePoints; a code with no Unicode value is ENCODING -1 and its
// code). The header names the face in XLFD, at 96 dpi.
[[nodiscard]] ContainerOutcome EncodeBdf(const FontImage& image, const FaceDescription& face);

// The XLFD name the font gets, as X lists it.
[[nodiscard]] std::string BdfFontName(const FontImage& image, const FaceDescription& face);
