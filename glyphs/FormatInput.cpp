// SPDX-License-Identifier: MIT
#include "FormatInput.h"

#include "CSource.h"

// Both results are computed afresh from the fields at each call, so a default name follows a
// changed face, style or cell.
FaceDescription FormatInput::Description() const { return DescribeFace(Face, PointSize, Encoding, EncodingName); }

std::string FormatInput::Name() const {
  return ArrayName.empty() ? DefaultArrayName(Face, PointSize, Style, CharactersKey(Image, EncodingName), Image.CellWidth,
                                               Image.CellHeight)
                           : ArrayName;
}
