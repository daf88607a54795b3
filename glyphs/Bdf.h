// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

// A BDF 2.1 font (Glyph Bitmap Distribution Format) of the image's glyphs:
// each cropped to its ink with its box placed from the origin, its advance as
// DWIDTH, and an ISO10646-1 ENCODING, a set's own character or the code
// page's (see ContainerCodePoints; a code with no Unicode value is ENCODING
// -1 and its code). The header names the face in XLFD, at 96 dpi, and carries
// the face's notice as COPYRIGHT and NOTICE.
[[nodiscard]] ContainerOutcome EncodeBdf(const FontImage& image, const FaceDescription& face);

// The XLFD name the font gets, as X lists it.
[[nodiscard]] std::string BdfFontName(const FontImage& image, const FaceDescription& face);
