// SPDX-License-Identifier: MIT
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QScrollArea>
#include <QString>

#include <string>

class QLabel;

// A sample of a font exactly as a capture sees it: drawn by the core's own
// canvas, then reduced to ink (pure black) or background, one bit per pixel,
// shown at its true pixels and scrolled when it is larger than the area. Or,
// instead of any sample, a notice saying why there is none to show.
class FontSample : public QScrollArea {
  Q_OBJECT

public:
  explicit FontSample(QWidget* parent = nullptr);

  // `text` is 8-bit, drawn through the code page of the font's charset.
  void SetSample(const TFont& font, const std::string& text);
  // Shows `text` alone, in place of the sample.
  void SetNotice(const QString& text);

  // The rendering, as large as the text: index 1 is ink, 0 background. Null
  // while a notice shows or when the face could not be drawn.
  [[nodiscard]] const QImage& Image() const { return image_; }
  // The notice shown; empty while a sample shows.
  [[nodiscard]] QString Notice() const;

private:
  void Render(const TFont& font, const std::string& text);

  QLabel* picture_;
  QLabel* notice_;
  QImage image_;
};
