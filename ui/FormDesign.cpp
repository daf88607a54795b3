// SPDX-License-Identifier: MIT
#include "FormDesign.h"

#include <QWidget>

#include <cstdlib>

void SetFontHeight(QWidget& widget, int height, QFont::StyleHint hint) {
  QFont font = widget.font();
  font.setPixelSize(std::abs(height));
  // A stand-in for a face that is not installed is picked by its kind.
  font.setStyleHint(hint);
  widget.setFont(font);
}
