// SPDX-License-Identifier: MIT
#pragma once

#include "Capture.h"
#include "FontImage.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TGlyphView;
}
class TGlyphGrid;

// What the table in view was captured from, kept from the last capture that
// stored glyphs: after a refused one the table, and so this, stays as it was.
struct CapturedFont {
  bool Known = false;
  TFont Font;         // the choice captured
  ResolvedFace Face;  // the face it was drawn in
  std::string Family;
  std::string Style;      // the face's own style name
  TFontStyles Styles;     // as chosen: bold, italic and the effects
  int Points = 0;
  int PixelSize = 0;
  TFontCharset Charset = DEFAULT_CHARSET;
};

[[nodiscard]] CapturedFont DescribeCapture(const TFont& font, const CaptureOutcome& outcome);

// The header line: face, style, size, script, cell, baseline and file size.
[[nodiscard]] QString DescribeTable(const FontImage& image, const CapturedFont& font);
// One cell under the pointer: code, character, advance and ink box.
[[nodiscard]] QString DescribeCode(const FontImage& image, TFontCharset charset, int code);

// The glyph table window: a top-level window beside the main window that
// shows a snapshot of the table, zoomed by whole screen pixels.
class TGlyphView : public QWidget {
  Q_OBJECT

public:
  explicit TGlyphView(QWidget* parent = nullptr);
  ~TGlyphView() override;

  void ShowTable(FontImage image, const CapturedFont& font);
  // Puts the window to the right of `window`'s frame, sized to the sheet,
  // both within the screen's available area.
  void PlaceBeside(const QWidget& window);

  void ZoomIn1Click();
  void ZoomOut1Click();
  void Close1Click();

  [[nodiscard]] TGlyphGrid& Grid() { return *grid_; }

private:
  void ZoomBy(int steps);
  void ShowCode(int code);

  std::unique_ptr<Ui::TGlyphView> ui_;
  TGlyphGrid* grid_ = nullptr;  // owned by the scroll area
  CapturedFont font_;
};
