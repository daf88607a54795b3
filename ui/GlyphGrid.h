// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>

class QMouseEvent;
class QMoveEvent;
class QPainter;
class QPaintEvent;
class QWheelEvent;

// The cells of an image, 16 to a row: the 256 codes of a table in code order,
// or the glyphs of a set of characters in code point order, in as many rows as
// they need. Each glyph pixel is a square of Zoom x Zoom screen pixels inside a
// one-pixel grid. It paints the image it was given and nothing else. A "code"
// here is a cell's place: the code of a table, the glyph's index in a set.
class TGlyphGrid : public QWidget {
  Q_OBJECT

public:
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 16;
  static inline const QColor InkColour{0x00, 0x00, 0x00};
  static inline const QColor BackgroundColour{0xFF, 0xFF, 0xFF};
  static inline const QColor GridColour{0x80, 0x80, 0xC0};
  static inline const QColor MissingColour{0xD8, 0xD8, 0xD8};  // codes the table does not hold
  // Level `level` of pixels whose full ink is `top`: white to black in even steps.
  [[nodiscard]] static QColor ShadeOf(int level, int top);

  explicit TGlyphGrid(QWidget* parent = nullptr);

  // Whole cells, or each glyph cropped to its ink. Shared, as the view keeps
  // the images it may show and a large set's pixels are worth holding once.
  void SetImage(std::shared_ptr<const FontImage> image);
  [[nodiscard]] const FontImage& Image() const { return *image_; }
  // Clamped to MinZoom..MaxZoom, and below it where the sheet of a large
  // set would pass the largest widget Qt makes.
  void SetZoom(int zoom);
  [[nodiscard]] int Zoom() const { return zoom_; }
  // The code under the pointer; -1 when it is on no cell.
  [[nodiscard]] int HoveredCode() const { return hovered_; }

  // The cell of a code in widget pixels, grid lines excluded.
  [[nodiscard]] QRect CellRect(int code) const;
  // The code whose cell holds the point; -1 on a grid line, outside, and on
  // the empty cells after a set's last glyph.
  [[nodiscard]] int CodeAt(QPoint point) const;
  // 16 for a table, however many of its codes it holds; for a set, enough
  // for its glyphs.
  [[nodiscard]] int Rows() const;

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
  [[nodiscard]] int LargestZoom() const;
  void PaintCell(QPainter& painter, int code) const;
  void Hover(int code);
  void FollowPointer();
  void Resized();

  std::shared_ptr<const FontImage> image_;
  int zoom_ = 2;
  int hovered_ = -1;
  int wheelRemainder_ = 0;
};
