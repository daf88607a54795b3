#pragma once

#include "Graphics.h"

#include <QFrame>
#include <QImage>

#include <string>

// A sample of a font exactly as a capture sees it: drawn by the core's own
// canvas, then reduced to ink (pure black) or background, one bit per pixel.
class FontSample : public QFrame {
  Q_OBJECT

public:
  explicit FontSample(QWidget* parent = nullptr);

  // `text` is 8-bit, drawn through the code page of the font's charset.
  void SetSample(const TFont& font, const std::string& text);

  // The rendering at the current size: index 1 is ink, 0 background.
  [[nodiscard]] const QImage& Image() const { return image_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Render();

  TFont font_;
  std::string text_;
  QImage image_;
};
