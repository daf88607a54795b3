// SPDX-License-Identifier: MIT
#pragma once

#include "Capture.h"
#include "FontImage.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <QString>
#include <QWidget>

#include <cstddef>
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

// What the last export wrote: its glyphs, the 256 codes or a set of
// characters, in the cell it wrote them in.
struct ExportedGlyphs {
  std::shared_ptr<const FontImage> Image;  // null before the first export
  CapturedFont Font;
  std::string Format;        // the format's label
  std::size_t FileSize = 0;  // the bytes written
};

// The header line: face, style, size, script, cell, baseline and file size.
[[nodiscard]] QString DescribeTable(const FontImage& image, const CapturedFont& font);
// The same of an export, after the format, with its characters in place of
// the script when it holds a set.
[[nodiscard]] QString DescribeExport(const ExportedGlyphs& exported);
// One cell under the pointer: code and character (or, in a set, code point
// and character), advance and ink box.
[[nodiscard]] QString DescribeCode(const FontImage& image, TFontCharset charset, int code);

// What the view shows, as its selector lists them.
enum class GlyphSource { Table, LastExport };

// The glyph table window: a top-level window beside the main window that
// shows a snapshot of the table, or the glyphs of the last export, zoomed by
// whole screen pixels.
class TGlyphView : public QWidget {
  Q_OBJECT

public:
  explicit TGlyphView(QWidget* parent = nullptr);
  ~TGlyphView() override;

  // Each keeps what it is given, shown at once when it is in view.
  void ShowTable(FontImage image, const CapturedFont& font);
  void ShowExport(const ExportedGlyphs& exported);
  // The last export can be chosen once there is one.
  void ShowSource(GlyphSource source);
  [[nodiscard]] GlyphSource Source() const { return source_; }
  // Puts the window to the right of `window`'s frame, sized to the sheet,
  // both within the screen's available area.
  void PlaceBeside(const QWidget& window);

  void ZoomIn1Click();
  void ZoomOut1Click();
  void Close1Click();
  void ShowTable1Click();
  void ShowExport1Click();

  [[nodiscard]] TGlyphGrid& Grid() { return *grid_; }

private:
  void ZoomBy(int steps);
  void ShowCode(int code);
  void ShowBoxChange(int index);
  void Refresh();
  [[nodiscard]] int ScrollBarWidth() const;
  void MakeRoomForScrollBar();

  std::unique_ptr<Ui::TGlyphView> ui_;
  TGlyphGrid* grid_ = nullptr;  // owned by the scroll area
  GlyphSource source_ = GlyphSource::Table;
  std::shared_ptr<const FontImage> table_;
  CapturedFont font_;
  ExportedGlyphs export_;
};
