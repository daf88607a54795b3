// SPDX-License-Identifier: MIT
#pragma once

#include "Graphics.h"

#include <QString>

// Why a capture of `font` would be refused, measured by the capture's own
// measuring pass: too tall or too wide for the surface, or a face that cannot
// be loaded. Empty when the font can be dumped. The font dialog shows it in
// place of the sample.
[[nodiscard]] QString CaptureProblem(const TFont& font);
