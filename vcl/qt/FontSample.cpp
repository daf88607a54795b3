// SPDX-License-Identifier: MIT
#include "FontSample.h"

#include "Bitmap.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace {

constexpr int LargestSample = 4096;

}  // namespace

FontSample::FontSample(QWidget* parent)
    : QScrollArea(parent), picture_(new QLabel), notice_(new QLabel) {
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  page->setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(page);
  picture_->setAlignment(Qt::AlignCenter);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->setTextFormat(Qt::PlainText);
  layout->addWidget(picture_);
  layout->addWidget(notice_);
  notice_->hide();
  // The page grows with the area, so a small sample sits in its middle; a
  // sample larger than the area keeps its size and scrolls.
  setWidgetResizable(true);
  setWidget(page);
  setAlignment(Qt::AlignCenter);
}

QString FontSample::Notice() const { return notice_->isHidden() ? QString() : notice_->text(); }

void FontSample::SetNotice(const QString& text) {
  image_ = QImage();
  picture_->clear();
  picture_->hide();
  notice_->setText(text);
  notice_->show();
}

void FontSample::SetSample(const TFont& font, const std::string& text) {
  Render(font, text);
  notice_->hide();
  notice_->clear();
  if (image_.isNull()) {
    picture_->clear();
  } else {
    // A mono image, shown one to one: no scaling, so no smoothing.
    picture_->setPixmap(QPixmap::fromImage(image_));
  }
  picture_->show();
}

void FontSample::Render(const TFont& font, const std::string& text) {
  image_ = QImage();
  if (text.empty()) return;
  TBitmap surface;
  surface.SetPixelFormat(TPixelFormat::pf16bit);
  TSize extent{};
  try {
    surface.SetWidth(1);
    surface.SetHeight(1);
    surface.Canvas().Font = font;
    extent = surface.Canvas().TextExtent(text);
    // Far past any size a capture takes: not worth a bitmap of that size.
    if (extent.cx <= 0 || extent.cy <= 0 || extent.cx > LargestSample || extent.cy > LargestSample) return;
    surface.SetWidth(extent.cx);
    surface.SetHeight(extent.cy);
    for (int y = 0; y < extent.cy; ++y) std::fill_n(surface.ScanLine(y), extent.cx, std::uint16_t{0xFFFF});
    surface.Canvas().TextOut(0, 0, text);
  } catch (const std::exception&) {
    // A face that cannot be drawn shows no sample; confirming it reports why.
    return;
  }
  QImage image(extent.cx, extent.cy, QImage::Format_Mono);
  if (image.isNull()) return;
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image.fill(0);
  for (int y = 0; y < extent.cy; ++y) {
    const std::uint16_t* row = surface.ScanLine(y);
    for (int x = 0; x < extent.cx; ++x)
      if (row[x] == 0x0000) image.setPixel(x, y, 1);
  }
  image_ = image;
}
