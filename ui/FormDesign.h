// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

class QWidget;

// The forms give their fonts as pixel heights, a negative Height being the
// character height without internal leading, which is what Qt's pixel size
// is. uic's <font> takes points only, and no whole number of points is 11 or
// 13 pixels at 96 dpi, so the .ui files name the family and this sets the
// height, for every form in one place.
void SetFontHeight(QWidget& widget, int height, QFont::StyleHint hint = QFont::AnyStyle);

inline constexpr int FormFontHeight = -11;  // "MS Sans Serif", Height -11
inline constexpr int MemoFontHeight = -13;  // "Courier New", Height -13
