// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QMouseEvent;
class QMoveEvent;
class QPainter;
class QPaintEvent;
class QWheelEvent;

// The 256 cells of a table snapshot, 16 to a row in code order, each glyph
// pixel a square of Zoom x Zoom screen pixels inside a one-pixel grid. It
// paints the snapshot it was given and nothing else.
class TGlyphGrid : public QWidget {
  Q_OBJECT

public:
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 16;
  static inline const QColor InkColour{0x00, 0x00, 0x00};
  static inline const QColor BackgroundColour{0xFF, 0xFF, 0xFF};
  static inline const QColor GridColour{0x80, 0x80, 0xC0};
  static inline const QColor MissingColour{0xD8, 0xD8, 0xD8};  // codes the table does not hold

  explicit TGlyphGrid(QWidget* parent = nullptr);

  void SetImage(FontImage image);
  [[nodiscard]] const FontImage& Image() const { return image_; }
  // Clamped to MinZoom..MaxZoom.
  void SetZoom(int zoom);
  [[nodiscard]] int Zoom() const { return zoom_; }
  // The code under the pointer; -1 when it is on no cell.
  [[nodiscard]] int HoveredCode() const { return hovered_; }

  // The cell of a code in widget pixels, grid lines excluded.
  [[nodiscard]] QRect CellRect(int code) const;
  // The code whose cell holds the point; -1 on a grid line or outside.
  [[nodiscard]] int CodeAt(QPoint point) const;

  [[nodiscard]] QSize sizeHint() const override;

signals:
  void CodeHovered(int code);         // -1 when the pointer leaves every cell
  void ZoomStepRequested(int steps);  // Ctrl with the wheel: + in, - out

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  [[nodiscard]] int Pitch(int cellSide) const { return cellSide * zoom_ + 1; }
  void PaintCell(QPainter& painter, int code) const;
  void Hover(int code);
  void FollowPointer();

  FontImage image_;
  int zoom_ = 2;
  int hovered_ = -1;
  int wheelRemainder_ = 0;
};
