// SPDX-License-Identifier: MIT
#include "GlyphView.h"

#include "Characters.h"
#include "CodePage.h"
#include "CommandGuard.h"
#include "FontFile.h"
#include "GlyphGrid.h"
#include "Resources.h"
#include "ui_GlyphView.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Room left between the main window's frame and this one's.
constexpr int WindowGap = 8;
// The least room beside the main window the view takes before it overlaps it.
constexpr int MinimumWidth = 240;
// The same for the height: with less room than this below the main window's top, the view is sized
// by the whole screen area.
constexpr int MinimumHeight = 200;

// A charset without an entry is shown by its number rather than left out.
QString ScriptName(TFontCharset charset) {
  const CharsetInfo* info = FindCharset(charset);
  return info != nullptr ? QString::fromLatin1(info->ScriptName) : QStringLiteral("charset %1").arg(charset);
}

}  // namespace

// Joins what was asked for with what was found: size, styles and charset come from the font
// requested, while family, style name and pixel size come from the face that was loaded.
CapturedFont DescribeCapture(const TFont& font, const CaptureOutcome& outcome) {
  CapturedFont captured;
  captured.Known = true;
  captured.Font = font;
  captured.Face = outcome.Face;
  captured.Family = outcome.Face.Family;
  captured.Style = outcome.Face.StyleName;
  // Both notes can follow one style name, as in "Regular, made bold, made oblique".
  if (outcome.Face.SyntheticBold) captured.Style += ", made bold";
  if (outcome.Face.SyntheticOblique) captured.Style += ", made oblique";
  captured.Styles = font.Style;
  captured.Points = std::abs(font.Size());
  captured.PixelSize = outcome.Face.PixelSize;
  captured.Charset = font.Charset;
  return captured;
}

namespace {

// Face, style, size, what the glyphs stand for, cell, baseline and file size.
QString DescribeGlyphs(const FontImage& image, const CapturedFont& font, const QString& characters,
                       unsigned long long bytes) {
  // The byte count is the caller's, since a table's is computed and an export's is the size
  // recorded with it.
  return QStringLiteral("%1, %2, %3 pt (%4 px), %5, cell %6 \u00D7 %7, baseline row %8, %9 bytes")
      .arg(QString::fromStdString(font.Family), QString::fromStdString(font.Style))
      .arg(font.Points)
      .arg(font.PixelSize)
      .arg(characters)
      .arg(image.CellWidth)
      .arg(image.CellHeight)
      .arg(image.Baseline)
      .arg(bytes);
}

// "159 characters U+0020 to U+045F".
QString SetText(const std::vector<char32_t>& set) {
  // The set must not be empty, as front() and back() are read unchecked; DescribeExport comes here
  // only when there are code points.
  const QString first = QString::fromStdString(CodePointText(set.front()));
  if (set.size() == 1) return QStringLiteral("1 character %1").arg(first);
  // arg fills the lowest marker left, so the count takes %1 and the pair after it %2 and %3.
  return QStringLiteral("%1 characters %2 to %3")
      .arg(set.size())
      .arg(first, QString::fromStdString(CodePointText(set.back())));
}

}  // namespace

QString DescribeTable(const FontImage& image, const CapturedFont& font) {
  if (!font.Known) return QStringLiteral("No font captured");
  // The file size is worked out from the cell alone, so it is there before anything is exported.
  QString text = DescribeGlyphs(image, font, ScriptName(font.Charset), FontFileSize(image.CellWidth, image.CellHeight));
  if (image.Codes < GlyphCount) text += QStringLiteral(", %1 codes only").arg(image.Codes);
  return text;
}

QString DescribeExport(const ExportedGlyphs& exported) {
  if (exported.Image == nullptr) return QStringLiteral("Nothing exported yet");
  const FontImage& image = *exported.Image;
  // An image without code points is a table and is named by its script; a set is named by its
  // count and its ends.
  const QString characters = image.CodePoints.empty() ? ScriptName(exported.Font.Charset) : SetText(image.CodePoints);
  return QStringLiteral("Last export, %1: %2")
      .arg(QString::fromStdString(exported.Format), DescribeGlyphs(image, exported.Font, characters, exported.FileSize));
}

// In a set, code is an index into CodePoints; in a table it is the character code itself. ShowCode
// filters out negative codes before calling.
QString DescribeCode(const FontImage& image, TFontCharset charset, int code) {
  QString text;
  if (!image.CodePoints.empty()) {
    if (code < 0 || code >= image.Codes) return {};
    text = QString::fromStdString(CodePointLabel(image.CodePoints[static_cast<std::size_t>(code)]));
  } else {
    text = QStringLiteral("%1 (%2)").arg(QString::fromStdString(CodeText(code))).arg(code);
    const std::string character = PrintableCharacter(charset, code);
    if (!character.empty()) text += QStringLiteral(" '%1'").arg(QString::fromStdString(character));
    // The grid draws cells for codes past the end too, so they are still named. With 128 codes,
    // cell 200 gets its code and this note, and no metrics are looked up.
    if (code >= image.Codes) return text + QStringLiteral(", not in the table");
  }
  // Metrics may be shorter than the table or empty; the advance and ink are then left out.
  if (static_cast<std::size_t>(code) < image.Metrics.size()) {
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(code)];
    text += QStringLiteral(", advance %1").arg(metrics.Advance);
    if (metrics.Ink.Empty())
      text += QStringLiteral(", no ink");
    else
      text += QStringLiteral(", ink %1 \u00D7 %2 at %3,%4")
                  .arg(metrics.Ink.Width)
                  .arg(metrics.Ink.Height)
                  .arg(metrics.Ink.Left)
                  .arg(metrics.Ink.Top);
  }
  return text;
}

TGlyphView::TGlyphView(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TGlyphView>()) {
  InitUiResources();
  ui_->setupUi(this);
  // Where + is a shifted key, Ctrl and the unshifted key zoom in as well.
  ui_->ZoomIn1->setShortcuts({ui_->ZoomIn1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  // Made without a parent because setWidget hands it to the scroll area, which deletes it.
  grid_ = new TGlyphGrid;
  ui_->GridArea->setWidget(grid_);
  ui_->ZoomLabel->setText(QStringLiteral("%1 \u00D7").arg(grid_->Zoom()));

  ConnectGuarded(ui_->ZoomIn1, &QAction::triggered, this, &TGlyphView::ZoomIn1Click);
  ConnectGuarded(ui_->ZoomOut1, &QAction::triggered, this, &TGlyphView::ZoomOut1Click);
  ConnectGuarded(ui_->Close1, &QAction::triggered, this, &TGlyphView::Close1Click);
  ConnectGuarded(ui_->ShowTable1, &QAction::triggered, this, &TGlyphView::ShowTable1Click);
  ConnectGuarded(ui_->ShowExport1, &QAction::triggered, this, &TGlyphView::ShowExport1Click);
  // Connected after setupUi, so filling the box there does not call ShowBoxChange.
  ConnectGuarded(ui_->ShowBox, &QComboBox::currentIndexChanged, this, &TGlyphView::ShowBoxChange);
  ConnectGuarded(grid_, &TGlyphGrid::ZoomStepRequested, this, &TGlyphView::ZoomBy);
  ConnectGuarded(grid_, &TGlyphGrid::CodeHovered, this, &TGlyphView::ShowCode);
  // With no export yet, this disables the action and the box entry for it.
  ShowExport({});
}

TGlyphView::~TGlyphView() = default;

// The image becomes shared and constant, so the grid can go on holding the previous one until
// Refresh replaces it. While the export is on show, the new table is only stored.
void TGlyphView::ShowTable(FontImage image, const CapturedFont& font) {
  table_ = std::make_shared<const FontImage>(std::move(image));
  font_ = font;
  if (source_ == GlyphSource::Table) Refresh();
}

void TGlyphView::ShowExport(const ExportedGlyphs& exported) {
  export_ = exported;
  const bool known = export_.Image != nullptr;
  ui_->ShowExport1->setEnabled(known);
  // The entry's row is the enum's value, so the box must list its sources in the order of
  // GlyphSource.
  if (auto* model = qobject_cast<QStandardItemModel*>(ui_->ShowBox->model()))
    if (QStandardItem* item = model->item(static_cast<int>(GlyphSource::LastExport))) item->setEnabled(known);
  if (!known && source_ == GlyphSource::LastExport) source_ = GlyphSource::Table;
  if (source_ == GlyphSource::LastExport) Refresh();
}

void TGlyphView::ShowSource(GlyphSource source) {
  if (source == GlyphSource::LastExport && export_.Image == nullptr) source = GlyphSource::Table;
  // Compared before source_ is overwritten. A null table_ means no table has been drawn yet, so
  // the first call refreshes even if the source stays the same.
  const bool changed = source != source_ || table_ == nullptr;
  source_ = source;
  // Changing the index can lead through ShowBoxChange back into this method. As source_ is already
  // set and the box already at this index, the nested call goes no deeper.
  ui_->ShowBox->setCurrentIndex(static_cast<int>(source));
  if (changed) Refresh();
}

void TGlyphView::ShowBoxChange(int index) {
  // A combo box reports -1 when nothing is selected, which is no GlyphSource.
  if (index >= 0) ShowSource(static_cast<GlyphSource>(index));
}

void TGlyphView::ShowTable1Click() { ShowSource(GlyphSource::Table); }
void TGlyphView::ShowExport1Click() { ShowSource(GlyphSource::LastExport); }

// The order matters: SetImage may lower the zoom and changes the sheet's size, which the zoom
// label and MakeRoomForScrollBar then read. ShowCode comes last because the pointer may rest on
// the same cell number with another glyph in it, and the grid signals only when the number
// changes.
void TGlyphView::Refresh() {
  if (source_ == GlyphSource::LastExport) {
    ui_->HeaderLabel->setText(DescribeExport(export_));
    grid_->SetImage(export_.Image);
  } else {
    // An empty image stands in until the first capture, so DescribeTable has something to take.
    if (table_ == nullptr) table_ = std::make_shared<const FontImage>();
    ui_->HeaderLabel->setText(DescribeTable(*table_, font_));
    grid_->SetImage(table_);
  }
  // A large set may hold the zoom below what it was.
  ui_->ZoomLabel->setText(QStringLiteral("%1 \u00D7").arg(grid_->Zoom()));
  MakeRoomForScrollBar();
  ShowCode(grid_->HoveredCode());
}

// Asks the style, so the width is known while the bar is hidden.
int TGlyphView::ScrollBarWidth() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui_->GridArea->verticalScrollBar());
}

// A set taller than the table the window was sized for brings a vertical
// scroll bar, which would hide the last column behind a horizontal one too.
void TGlyphView::MakeRoomForScrollBar() {
  if (!isVisible()) return;
  // A new header text may wrap differently; the layout is brought up to date before the grid area
  // is measured.
  layout()->activate();
  const QScrollArea& area = *ui_->GridArea;
  const int frame = 2 * area.frameWidth();
  const QSize inner = area.size() - QSize(frame, frame);
  const QSize sheet = grid_->sizeHint();
  const int bar = ScrollBarWidth();
  // Nothing to do if no vertical bar is needed, if the sheet is already too wide and scrolls
  // across anyway, or if sheet and bar fit side by side.
  if (sheet.height() <= inner.height() || sheet.width() > inner.width() || sheet.width() + bar <= inner.width())
    return;
  // Cells 16 wide at zoom 2 make a sheet of 16 × 33 + 1 = 529 pixels; with 535 inside and a bar of
  // 17, the window grows by 11.
  const int extra = sheet.width() + bar - inner.width();
  const QScreen* shown = screen();
  // resize keeps the top left corner, so only the right edge can leave the screen; the window then
  // stays as it is and scrolls across.
  if (shown != nullptr && frameGeometry().right() + extra > shown->availableGeometry().right()) return;
  resize(width() + extra, height());
}

void TGlyphView::ZoomIn1Click() { ZoomBy(1); }
void TGlyphView::ZoomOut1Click() { ZoomBy(-1); }

void TGlyphView::Close1Click() { close(); }

void TGlyphView::ZoomBy(int steps) {
  grid_->SetZoom(grid_->Zoom() + steps);
  // Read back from the grid, which clamps: three steps in from zoom 15 end at 16 or less.
  ui_->ZoomLabel->setText(QStringLiteral("%1 \u00D7").arg(grid_->Zoom()));
}

void TGlyphView::ShowCode(int code) {
  // The export keeps the charset it was made with, which may differ from that of the table
  // captured since.
  const TFontCharset charset = source_ == GlyphSource::LastExport ? export_.Font.Charset : font_.Charset;
  if (code < 0)
    ui_->CodeLabel->setText(QStringLiteral("Point at a cell to see its code."));
  else
    ui_->CodeLabel->setText(DescribeCode(grid_->Image(), charset, code));
}

// Sizes the window to the sheet and puts it to the right of the given one. It works in two passes,
// an estimate from size hints and then a correction measured from the layout, so the grid must
// already hold its image.
void TGlyphView::PlaceBeside(const QWidget& window) {
  const QRect beside = window.frameGeometry();
  const QScreen* screen = window.screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(beside.topLeft(), QSize(1024, 768));
  // This window's frame is not known before it is shown; the main window's is
  // the best guess.
  const QSize frame = beside.size() - window.size();

  const QMargins margins = layout()->contentsMargins();
  const int spacing = layout()->spacing();
  const int areaFrame = 2 * ui_->GridArea->frameWidth();
  const QSize sheet = grid_->sizeHint() + QSize(areaFrame, areaFrame);
  const int width = sheet.width() + margins.left() + margins.right();
  // The height adds up the rows from top to bottom: source box, header, sheet and code label, with
  // the spacing between them.
  QSize wanted(width, margins.top() + ui_->ShowBox->sizeHint().height() + spacing +
                          ui_->HeaderLabel->heightForWidth(sheet.width()) + spacing + sheet.height() + spacing +
                          ui_->CodeLabel->sizeHint().height() + margins.bottom());

  // QRect::right() is the last pixel inside, hence the 1: a window at 100 and 400 wide has its
  // right at 499, and this one starts at 508.
  QPoint at(beside.right() + 1 + WindowGap, beside.top());
  const QSize room = QSize(area.right() + 1 - at.x(), area.bottom() + 1 - at.y()) - frame;
  // Narrower beside the main window with scroll bars, rather than over it;
  // only when too little is left does it slide left.
  const QSize most(room.width() >= MinimumWidth ? room.width() : area.width() - frame.width(),
                   room.height() >= MinimumHeight ? room.height() : area.height() - frame.height());
  // The minimum is applied last, so it wins over the room there is.
  wanted = wanted.boundedTo(most).expandedTo(minimumSizeHint());
  // The layout needs this size before activate() can give the grid area its real one.
  resize(wanted);
  // The estimate misses what the style adds, a header line that wraps among
  // them: grow by what the sheet still lacks, and where it must scroll down,
  // by the vertical scroll bar's width, which it would take from the sheet.
  layout()->activate();
  const QSize lack = (sheet - ui_->GridArea->size()).expandedTo(QSize(0, 0));
  QSize fitted = (wanted + lack).boundedTo(most);
  // If 60 pixels are lacking but only 30 could be added, the sheet scrolls down and the bar needs
  // its width.
  if (fitted.height() - wanted.height() < lack.height()) fitted.rwidth() += ScrollBarWidth();
  // Bounded again, since the bar's width may have passed the limit.
  wanted = fitted.boundedTo(most).expandedTo(minimumSizeHint());
  resize(wanted);

  const QSize outer = wanted + frame;
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow; a window wider than the area starts at its left edge. In an area from 0 to 1919, a
  // window 600 wide starts at 1320 at most.
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  move(at);
}
