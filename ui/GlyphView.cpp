// SPDX-License-Identifier: MIT
#include "GlyphView.h"

#include "Characters.h"
#include "CodePage.h"
#include "CommandGuard.h"
#include "FontFile.h"
#include "GlyphGrid.h"
#include "Resources.h"
#include "ui_GlyphView.h"

#include <QKeySequence>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Room left between the main window's frame and this one's.
constexpr int WindowGap = 8;
// The least room beside the main window the view takes before it overlaps it.
constexpr int MinimumWidth = 240;
constexpr int MinimumHeight = 200;

QString ScriptName(TFontCharset charset) {
  const CharsetInfo* info = FindCharset(charset);
  return info != nullptr ? QString::fromLatin1(info->ScriptName) : QStringLiteral("charset %1").arg(charset);
}

}  // namespace

CapturedFont DescribeCapture(const TFont& font, const CaptureOutcome& outcome) {
  CapturedFont captured;
  captured.Known = true;
  captured.Font = font;
  captured.Face = outcome.Face;
  captured.Family = outcome.Face.Family;
  captured.Style = outcome.Face.StyleName;
  if (outcome.Face.SyntheticBold) captured.Style += ", made bold";
  if (outcome.Face.SyntheticOblique) captured.Style += ", made oblique";
  captured.Styles = font.Style;
  captured.Points = std::abs(font.Size());
  captured.PixelSize = outcome.Face.PixelSize;
  captured.Charset = font.Charset;
  return captured;
}

QString DescribeTable(const FontImage& image, const CapturedFont& font) {
  if (!font.Known) return QStringLiteral("No font captured");
  QString text = QStringLiteral("%1, %2, %3 pt (%4 px), %5, cell %6 \u00D7 %7, baseline row %8, %9 bytes")
                     .arg(QString::fromStdString(font.Family), QString::fromStdString(font.Style))
                     .arg(font.Points)
                     .arg(font.PixelSize)
                     .arg(ScriptName(font.Charset))
                     .arg(image.CellWidth)
                     .arg(image.CellHeight)
                     .arg(image.Baseline)
                     .arg(FontFileSize(image.CellWidth, image.CellHeight));
  if (image.Codes < GlyphCount) text += QStringLiteral(", %1 codes only").arg(image.Codes);
  return text;
}

QString DescribeCode(const FontImage& image, TFontCharset charset, int code) {
  QString text = QStringLiteral("%1 (%2)").arg(QString::fromStdString(CodeText(code))).arg(code);
  const std::string character = PrintableCharacter(charset, code);
  if (!character.empty()) text += QStringLiteral(" '%1'").arg(QString::fromStdString(character));
  if (code >= image.Codes) return text + QStringLiteral(", not in the table");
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
  grid_ = new TGlyphGrid;
  ui_->GridArea->setWidget(grid_);
  ui_->ZoomLabel->setText(QStringLiteral("%1 \u00D7").arg(grid_->Zoom()));

  ConnectGuarded(ui_->ZoomIn1, &QAction::triggered, this, &TGlyphView::ZoomIn1Click);
  ConnectGuarded(ui_->ZoomOut1, &QAction::triggered, this, &TGlyphView::ZoomOut1Click);
  ConnectGuarded(ui_->Close1, &QAction::triggered, this, &TGlyphView::Close1Click);
  ConnectGuarded(grid_, &TGlyphGrid::ZoomStepRequested, this, &TGlyphView::ZoomBy);
  ConnectGuarded(grid_, &TGlyphGrid::CodeHovered, this, &TGlyphView::ShowCode);
}

TGlyphView::~TGlyphView() = default;

void TGlyphView::ShowTable(FontImage image, const CapturedFont& font) {
  font_ = font;
  ui_->HeaderLabel->setText(DescribeTable(image, font));
  grid_->SetImage(std::move(image));
  ShowCode(grid_->HoveredCode());
}

void TGlyphView::ZoomIn1Click() { ZoomBy(1); }
void TGlyphView::ZoomOut1Click() { ZoomBy(-1); }

void TGlyphView::Close1Click() { close(); }

void TGlyphView::ZoomBy(int steps) {
  grid_->SetZoom(grid_->Zoom() + steps);
  ui_->ZoomLabel->setText(QStringLiteral("%1 \u00D7").arg(grid_->Zoom()));
}

void TGlyphView::ShowCode(int code) {
  if (code < 0)
    ui_->CodeLabel->setText(QStringLiteral("Point at a cell to see its code."));
  else
    ui_->CodeLabel->setText(DescribeCode(grid_->Image(), font_.Charset, code));
}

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
  QSize wanted(width, margins.top() + ui_->HeaderLabel->heightForWidth(sheet.width()) + spacing + sheet.height() +
                          spacing + ui_->CodeLabel->sizeHint().height() + margins.bottom());

  QPoint at(beside.right() + 1 + WindowGap, beside.top());
  const QSize room = QSize(area.right() + 1 - at.x(), area.bottom() + 1 - at.y()) - frame;
  // Narrower beside the main window with scroll bars, rather than over it;
  // only when too little is left does it slide left.
  wanted = wanted.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
  if (room.width() >= MinimumWidth) wanted.setWidth(std::min(wanted.width(), room.width()));
  if (room.height() >= MinimumHeight) wanted.setHeight(std::min(wanted.height(), room.height()));
  resize(wanted);

  const QSize outer = wanted + frame;
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
  move(at);
}
