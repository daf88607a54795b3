// SPDX-License-Identifier: MIT
#include "FontCheck.h"

#include "Capture.h"

QString CaptureProblem(const TFont& font) {
  const CaptureOutcome cell = MeasureCaptureCell(font);
  // %1 is the cell's width, %2 its height and %3 the surface's side; arg replaces a marker
  // wherever it occurs, so %3 may stand twice.
  const auto sized = [&cell](const char* text) {
    return QString::fromUtf8(text).arg(cell.CellWidth).arg(cell.CellHeight).arg(SurfaceSize);
  };
  switch (cell.Status) {
    case CaptureStatus::CellTooTall:
      // The status names the height alone, so the width is compared here to report both at once.
      if (cell.CellWidth > SurfaceSize)
        return sized("Too tall and too wide to dump: the cell would be %1 × %2 pixels, and it can be at most %3 × %3.");
      return sized("Too tall to dump: the cell would be %1 × %2 pixels, and it can be at most %3 high.");
    case CaptureStatus::CellTooWide:
      return sized("Too wide to dump: the cell would be %1 × %2 pixels, and it can be at most %3 wide.");
    case CaptureStatus::FontUnavailable:
      return QString::fromUtf8("The font could not be loaded: %1").arg(QString::fromStdString(cell.Detail));
    // Any other status yields the empty string that means no problem.
    default:
      return {};
  }
}
