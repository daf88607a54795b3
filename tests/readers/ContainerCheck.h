// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"
#include "FontImage.h"

#include <string>

// Writes the image through every container (BDF, PSF2, PSF1 where it holds
// the image, the fonts of LVGL and u8g2, those of u8x8 and GFX over
// `first`..`last`: codes, or for a set of characters code points; see
// EmbeddedCheck.h), reads each back with the strict readers and requires the
// image's pixels, advances and characters back; a character of the GFX span
// outside the set must come back blank and not advancing. A writer may refuse
// only what its format cannot hold (PSF1 of another width, more than 512
// glyphs or a character past U+FFFD; PSF of an image cropped to its ink; GFX
// fields that overflow), and then writes nothing. The image may hold cells
// or ink boxes. The vlw smooth font goes the same way first (VlwCheck.h).
// False with what went wrong.
[[nodiscard]] bool CheckContainersRoundTrip(const FontImage& image, const FaceDescription& face, int first, int last,
                                            std::string& error);
