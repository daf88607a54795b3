#include "FontSample.h"

#include "Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <exception>

FontSample::FontSample(QWidget* parent) : QFrame(parent) {}

void FontSample::SetSample(const TFont& font, const std::string& text) {
  font_ = font;
  text_ = text;
  Render();
  update();
}

void FontSample::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Render();
}

void FontSample::Render() {
  const QSize size = contentsRect().size();
  image_ = QImage(size, QImage::Format_Mono);
  if (image_.isNull()) return;
  image_.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image_.fill(0);
  if (text_.empty()) return;

  TBitmap surface;
  surface.SetPixelFormat(TPixelFormat::pf16bit);
  surface.SetWidth(size.width());
  surface.SetHeight(size.height());
  try {
    for (int y = 0; y < size.height(); ++y) std::fill_n(surface.ScanLine(y), size.width(), 0xFFFF);
    TCanvas& canvas = surface.Canvas();
    canvas.Font = font_;
    const TSize extent = canvas.TextExtent(text_);
    canvas.TextOut(std::max(0, (size.width() - extent.cx) / 2), std::max(0, (size.height() - extent.cy) / 2), text_);
  } catch (const std::exception&) {
    // A face that cannot be drawn shows an empty sample; confirming it reports why.
    return;
  }
  for (int y = 0; y < size.height(); ++y) {
    const std::uint16_t* row = surface.ScanLine(y);
    for (int x = 0; x < size.width(); ++x)
      if (row[x] == 0x0000) image_.setPixel(x, y, 1);
  }
}

void FontSample::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(contentsRect(), Qt::white);
  painter.drawImage(contentsRect().topLeft(), image_);
}
