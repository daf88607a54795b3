// SPDX-License-Identifier: MIT
#include "GlyphGrid.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

constexpr int Columns = 16;
constexpr int TableRows = GlyphCount / Columns;
// One notch of a common mouse wheel, in eighths of a degree.
constexpr int WheelNotch = 120;

}  // namespace

TGlyphGrid::TGlyphGrid(QWidget* parent) : QWidget(parent), image_(std::make_shared<const FontImage>()) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TGlyphGrid::SetImage(std::shared_ptr<const FontImage> image) {
  image_ = image != nullptr ? std::move(image) : std::make_shared<const FontImage>();
  zoom_ = std::min(zoom_, LargestZoom());
  Resized();
}

void TGlyphGrid::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinZoom, std::min(MaxZoom, LargestZoom()));
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Resized();
}

void TGlyphGrid::Resized() {
  updateGeometry();
  resize(sizeHint());
  update();
  FollowPointer();
}

int TGlyphGrid::Rows() const {
  if (image_->CodePoints.empty()) return TableRows;
  return (image_->Codes + Columns - 1) / Columns;
}

// A set of more than 230,000 characters in cells 72 high would pass Qt's
// largest widget at zoom 16, as would a few thousand in the cropped
// capture's cells of up to 1024. Zoom 1 is the least there is.
int TGlyphGrid::LargestZoom() const {
  const long long rows = Rows();
  const long long cellSide = std::max(image_->CellWidth, image_->CellHeight);
  if (rows == 0 || cellSide == 0) return MaxZoom;
  const long long room = (QWIDGETSIZE_MAX - 1) / std::max<long long>(rows, Columns) - 1;
  return static_cast<int>(std::clamp<long long>(room / cellSide, MinZoom, MaxZoom));
}

// A zoom, a new cell size or a scroll moves the cells under a pointer that
// stays where it was, and no mouse event says so.
void TGlyphGrid::FollowPointer() {
  const QPoint pointer = QCursor::pos();
  Hover(QApplication::widgetAt(pointer) == this ? CodeAt(mapFromGlobal(pointer)) : -1);
}

void TGlyphGrid::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FollowPointer();
}

QSize TGlyphGrid::sizeHint() const {
  return {Columns * (image_->CellWidth * zoom_ + 1) + 1, Rows() * (image_->CellHeight * zoom_ + 1) + 1};
}

QRect TGlyphGrid::CellRect(int code) const {
  const int column = code % Columns;
  const int row = code / Columns;
  return {1 + column * Pitch(image_->CellWidth), 1 + row * Pitch(image_->CellHeight), image_->CellWidth * zoom_,
          image_->CellHeight * zoom_};
}

int TGlyphGrid::CodeAt(QPoint point) const {
  if (image_->CellWidth <= 0 || image_->CellHeight <= 0 || point.x() < 1 || point.y() < 1) return -1;
  const int column = (point.x() - 1) / Pitch(image_->CellWidth);
  const int row = (point.y() - 1) / Pitch(image_->CellHeight);
  if (column >= Columns || row >= Rows()) return -1;
  const int code = row * Columns + column;
  if (!image_->CodePoints.empty() && code >= image_->Codes) return -1;
  return CellRect(code).contains(point) ? code : -1;
}

void TGlyphGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), GridColour);
  if (image_->CellWidth <= 0 || image_->CellHeight <= 0) return;
  // Only the rows and cells the event exposes: at a high zoom, or with a
  // large set, the sheet is far larger than the window.
  const QRect exposed = event->rect();
  const int pitch = Pitch(image_->CellHeight);
  const int firstRow = std::max(0, (exposed.top() - 1) / pitch);
  const int lastRow = std::min(Rows() - 1, (exposed.bottom() - 1) / pitch);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int code = row * Columns; code < (row + 1) * Columns; ++code)
      if (event->region().intersects(CellRect(code))) PaintCell(painter, code);
}

// Each run of ink in a row is one rectangle, so every glyph pixel covers
// exactly Zoom x Zoom screen pixels, with no scaling in between.
void TGlyphGrid::PaintCell(QPainter& painter, int code) const {
  const QRect cell = CellRect(code);
  if (code >= image_->Codes) {
    painter.fillRect(cell, MissingColour);
    return;
  }
  painter.fillRect(cell, BackgroundColour);
  // A cropped image holds only each glyph's ink box, at its place in the cell.
  InkBox box{0, 0, image_->CellWidth, image_->CellHeight};
  InkRows rows{image_->Glyph(code), static_cast<std::size_t>(image_->CellWidth)};
  if (image_->Cropped()) {
    box = image_->Metrics[static_cast<std::size_t>(code)].Ink;
    if (box.Empty()) return;
    rows = image_->GlyphInk(code);
  }
  // One bit is ink wherever a pixel is not 0; grey, the export's, is drawn
  // in the shades the previews use, each run one level.
  const bool grey = image_->Depth != 1 && IsPixelDepth(image_->Depth);
  const int top = grey ? TopValue(image_->Depth) : 1;
  for (int y = 0; y < box.Height; ++y) {
    const std::uint8_t* row = rows.Row(y);
    for (int x = 0; x < box.Width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      const int level = grey ? std::min<int>(row[x], top) : 1;
      while (x < box.Width && row[x] != 0 && (!grey || std::min<int>(row[x], top) == level)) ++x;
      painter.fillRect(cell.x() + (box.Left + start) * zoom_, cell.y() + (box.Top + y) * zoom_, (x - start) * zoom_,
                       zoom_, ShadeOf(level, top));
    }
  }
}

QColor TGlyphGrid::ShadeOf(int level, int top) {
  if (level >= top) return InkColour;
  const int shade = 255 - (level * 255 + top / 2) / top;
  return {shade, shade, shade};
}

void TGlyphGrid::Hover(int code) {
  if (code == hovered_) return;
  hovered_ = code;
  emit CodeHovered(code);
}

void TGlyphGrid::mouseMoveEvent(QMouseEvent* event) {
  Hover(CodeAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void TGlyphGrid::leaveEvent(QEvent* event) {
  Hover(-1);
  QWidget::leaveEvent(event);
}

// Without Ctrl the wheel scrolls: the event goes on to the scroll area.
void TGlyphGrid::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  event->accept();
  // Touchpads send small steps; a zoom step needs a whole notch.
  wheelRemainder_ += event->angleDelta().y();
  const int steps = wheelRemainder_ / WheelNotch;
  wheelRemainder_ %= WheelNotch;
  if (steps != 0) emit ZoomStepRequested(steps);
}
