// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"
#include "FontImage.h"

#include <string>

// Writes the image through every container (BDF, PSF2, PSF1 where the cell is
// 8 wide, GFX over `first`..`last`), reads each back with the strict readers
// and requires the image's pixels and advances back. A writer may refuse only
// what its format cannot hold (PSF1 of another width, GFX fields that
// overflow), and then writes nothing. False with what went wrong.
[[nodiscard]] bool CheckContainersRoundTrip(const FontImage& image, const FaceDescription& face, int first, int last,
                                            std::string& error);
