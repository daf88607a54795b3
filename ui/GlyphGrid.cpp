// SPDX-License-Identifier: MIT
#include "GlyphGrid.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr int Columns = 16;
constexpr int Rows = GlyphCount / Columns;
// One notch of a common mouse wheel, in eighths of a degree.
constexpr int WheelNotch = 120;

}  // namespace

TGlyphGrid::TGlyphGrid(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TGlyphGrid::SetImage(FontImage image) {
  image_ = std::move(image);
  updateGeometry();
  resize(sizeHint());
  update();
  FollowPointer();
}

void TGlyphGrid::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  updateGeometry();
  resize(sizeHint());
  update();
  FollowPointer();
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
  return {Columns * (image_.CellWidth * zoom_ + 1) + 1, Rows * (image_.CellHeight * zoom_ + 1) + 1};
}

QRect TGlyphGrid::CellRect(int code) const {
  const int column = code % Columns;
  const int row = code / Columns;
  return {1 + column * Pitch(image_.CellWidth), 1 + row * Pitch(image_.CellHeight), image_.CellWidth * zoom_,
          image_.CellHeight * zoom_};
}

int TGlyphGrid::CodeAt(QPoint point) const {
  if (image_.CellWidth <= 0 || image_.CellHeight <= 0 || point.x() < 1 || point.y() < 1) return -1;
  const int column = (point.x() - 1) / Pitch(image_.CellWidth);
  const int row = (point.y() - 1) / Pitch(image_.CellHeight);
  if (column >= Columns || row >= Rows) return -1;
  const int code = row * Columns + column;
  return CellRect(code).contains(point) ? code : -1;
}

void TGlyphGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), GridColour);
  if (image_.CellWidth <= 0 || image_.CellHeight <= 0) return;
  // Only the cells the event exposes: at a high zoom the sheet is far larger
  // than the window.
  for (int code = 0; code < GlyphCount; ++code)
    if (event->region().intersects(CellRect(code))) PaintCell(painter, code);
}

// Each run of ink in a row is one rectangle, so every glyph pixel covers
// exactly Zoom x Zoom screen pixels, with no scaling in between.
void TGlyphGrid::PaintCell(QPainter& painter, int code) const {
  const QRect cell = CellRect(code);
  if (code >= image_.Codes) {
    painter.fillRect(cell, MissingColour);
    return;
  }
  painter.fillRect(cell, BackgroundColour);
  const std::uint8_t* pixels = image_.Glyph(code);
  for (int y = 0; y < image_.CellHeight; ++y) {
    const std::uint8_t* row = pixels + y * image_.CellWidth;
    for (int x = 0; x < image_.CellWidth;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image_.CellWidth && row[x] != 0) ++x;
      painter.fillRect(cell.x() + start * zoom_, cell.y() + y * zoom_, (x - start) * zoom_, zoom_, InkColour);
    }
  }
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
