// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "Capture.h"
#include "FontFile.h"
#include "FontImage.h"
#include "GlyphGrid.h"
#include "Glyphs.h"
#include "GlyphView.h"
#include "ExportDialog.h"
#include "Main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pixel x, y of a glyph's cell, in an image of whole cells or of ink boxes
// alone: 0 for background.
int LevelAt(const FontImage& image, int glyph, int x, int y) {
  // A whole-cell image stores one value for each pixel, row after row, so the index is y *
  // CellWidth + x: in a cell 16 wide, pixel 3,2 is at 35.
  if (!image.Cropped()) return image.Glyph(glyph)[y * image.CellWidth + x];
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  // A cropped image holds no pixels outside the ink box, so the bounds are tested before the read.
  // The right and bottom edges are exclusive: Left 2 with Width 5 covers columns 2 to 6, and
  // column 7 is background.
  if (ink.Empty() || x < ink.Left || y < ink.Top || x >= ink.Left + ink.Width || y >= ink.Top + ink.Height)
    return 0;
  // Rows and columns of a cropped glyph count from the corner of its ink box, not of its cell,
  // hence the two subtractions.
  return image.GlyphInk(glyph).Row(y - ink.Top)[x - ink.Left];
}

// Level v of the top value T as the previews draw it: 255 - 255 x v / T,
// rounded, on each channel; one bit is black wherever it is not 0.
QColor ShadeOf(const FontImage& image, int level) {
  if (level == 0) return TGlyphGrid::BackgroundColour;
  if (image.Depth == 1) return TGlyphGrid::InkColour;
  // The top value is 2 to the power Depth, less 1. At depth 4 it is 15, so level 5 gives 255 - 85
  // = 170 and level 15 gives 0, which is black.
  const double top = (1 << image.Depth) - 1;
  const int shade = static_cast<int>(std::lround(255.0 - 255.0 * level / top));
  return {shade, shade, shade};
}

// Every pixel of a grab of the grid against the table: each glyph pixel a
// Zoom x Zoom square of ink or background, and the one-pixel grid between. A
// set takes as many rows as it needs, and the cells after its last glyph are
// empty.
testing::AssertionResult ShowsTable(TGlyphGrid& grid, const FontImage& table) {
  // The grab renders the whole widget, including what a scroll area hides. The size test below
  // counts on one image pixel for each widget pixel.
  const QImage shot = grid.grab().toImage();
  const int zoom = grid.Zoom();
  const int w = table.CellWidth, c = table.CellHeight;
  // A table without code points gets 16 rows even when it holds fewer codes. A set rounds up to
  // whole rows: 159 characters give (159 + 15) / 16 = 10.
  const int rows = table.CodePoints.empty() ? 16 : (table.Codes + 15) / 16;
  // A cell takes its zoomed size plus the line before it, and the last + 1 is the closing line.
  // Cells 16 wide at zoom 2 make a sheet 16 * 33 + 1 = 529 pixels wide.
  const QSize expectedSize(16 * (w * zoom + 1) + 1, rows * (c * zoom + 1) + 1);
  if (shot.size() != expectedSize)
    return testing::AssertionFailure() << "grab is " << shot.width() << "x" << shot.height() << ", not "
                                       << expectedSize.width() << "x" << expectedSize.height();
  // Counts the screen pixels that should show ink, so that a blank table cannot pass by matching
  // an equally blank sheet.
  int ink = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      // The sheet repeats at every cell plus its line. A remainder of 0 is the grid line itself,
      // and the glyph's pixels start at remainder 1.
      const int inX = x % (w * zoom + 1), inY = y % (c * zoom + 1);
      QColor expected = TGlyphGrid::GridColour;
      if (inX != 0 && inY != 0) {
        // Whole periods down and across give the cell's row and column, and 16 cells make a row.
        // For a set this is a position in the set, not a character code.
        const int code = (y / (c * zoom + 1)) * 16 + x / (w * zoom + 1);
        if (code >= table.Codes) {
          expected = TGlyphGrid::MissingColour;
        } else {
          // Dropping the line pixel and dividing by the zoom leads back to the glyph's own pixel.
          // With cells 16 wide at zoom 2, x = 36 has remainder 3 in cell 1, and (3 - 1) / 2 is
          // column 1.
          const int level = LevelAt(table, code, (inX - 1) / zoom, (inY - 1) / zoom);
          ink += level != 0 ? 1 : 0;
          expected = ShadeOf(table, level);
        }
      }
      // The first difference ends the comparison, so the message names one pixel with both colours
      // instead of flooding the log.
      if (shot.pixelColor(x, y) != expected)
        return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << shot.pixelColor(x, y).name().toStdString()
                                           << ", not " << expected.name().toStdString();
    }
  if (ink == 0) return testing::AssertionFailure() << "the table has no ink to compare";
  return testing::AssertionSuccess();
}

// Fixture for the glyph table window. Its helpers go through the main form: they set its font,
// trigger its commands by object name and find the view among its children. Expected pictures come
// from SnapshotGlyphs or a separate capture and are compared with the grid by ShowsTable.
class GlyphViewTest : public FormTest {
protected:
  // Triggers the menu command on every call, so it also shows the window. Tests choose when to
  // call it, before or after a capture or an export, because that order is often what they check.
  // The check is an EXPECT because a fatal gtest assertion cannot stand in a function that returns
  // a value.
  TGlyphView& View() {
    Action("Glyphtable1")->trigger();
    auto* view = Form().findChild<TGlyphView*>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  [[nodiscard]] static QString Text(const QWidget& view, const char* label) {
    return view.findChild<QLabel*>(QString::fromLatin1(label))->text();
  }
  // Loads a font without the font dialog. The form's font is replaced before LoadFontData runs, so
  // when a capture is refused the form has already been given the refused font while the table
  // still holds the earlier one. Tests that expect a refusal create a MessageBoxPilot first and
  // read the message from it.
  void Capture(const char* face, int points, TFontCharset charset = DEFAULT_CHARSET, TFontStyles style = {}) {
    Form().Font1.Font.Name = face;
    Form().Font1.Font.SetSize(points);
    Form().Font1.Font.Charset = charset;
    Form().Font1.Font.Style = style;
    Form().LoadFontData();
  }
  // Exports the table, or a set of its characters, through the dialogs.
  void Export(const ExportChoice& choice, const fs::path& path) {
    // Both handlers have to be waiting before the command is triggered. The trigger comes back
    // after the dialogs have closed, which is why Done can be asked straight after it.
    WhenModal<TExportDialog> choose([&choice](TExportDialog& dialog) {
      dialog.SetChoice(choice);
      dialog.accept();
    });
    auto save = SaveAs(path.string());
    Action("Export1")->trigger();
    // Done tells whether the dialog appeared at all. A fatal assertion here leaves this helper but
    // not the calling test, so callers still check the view's source or its picture.
    ASSERT_TRUE(choose.Done());
    ASSERT_TRUE(save->Done());
  }
  // The glyphs an export of that set writes, captured here as well.
  [[nodiscard]] FontImage CaptureSet(const std::vector<char32_t>& characters, bool cropped = false) {
    CaptureRequest request;
    request.Characters = characters;
    request.Cropped = cropped;
    FontImage image;
    EXPECT_EQ(CaptureImage(Form().Font1.Font, request, image).Status, CaptureStatus::Captured);
    return image;
  }
  // Scrolls the cell into view before moving the pointer, since the mouse has to land on a visible
  // part of the grid. The cell's centre keeps clear of the grid lines. A position after the last
  // glyph works too, for testing empty cells.
  void Hover(TGlyphView& view, int code) {
    auto* area = view.findChild<QScrollArea*>(QStringLiteral("GridArea"));
    const QPoint centre = view.Grid().CellRect(code).center();
    area->ensureVisible(centre.x(), centre.y());
    QTest::mouseMove(&view.Grid(), centre);
  }
  // Entry 0 is the captured table and entry 1 the last export; the tests below set and check them
  // by these indexes.
  [[nodiscard]] static QComboBox& ShowBox(TGlyphView& view) { return *view.findChild<QComboBox*>(QStringLiteral("ShowBox")); }

  // Whether the widget took the wheel event for itself.
  static bool Wheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(10, 10);
    // The vertical angle is in eighths of a degree, and 120 is one notch of a common mouse wheel.
    // The event starts out accepted, so a false result means that the widget ignored it.
    QWheelEvent event(at, widget.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
  }
};

TEST_F(GlyphViewTest, ViewMenuSitsBetweenFileAndHelpWithGlyphTableOnCtrlG) {
  const QList<QAction*> menus = Form().menuBar()->actions();
  // The count is fatal because the lines below index into the list.
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[1]->menu()->objectName(), "View1");
  EXPECT_EQ(menus[1]->text(), "&View");
  ASSERT_EQ(menus[1]->menu()->actions().size(), 1);
  QAction* item = menus[1]->menu()->actions()[0];
  EXPECT_EQ(item->objectName(), "Glyphtable1");
  EXPECT_EQ(item->text(), "&Glyph table");
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));

  // The shortcut is pressed on the main window as well as read from the action, so a shortcut that
  // is set but does not work is caught.
  Press(Form(), Qt::Key_G, Qt::ControlModifier);
  auto* view = Form().findChild<TGlyphView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  // The view is a child of the form, which is how findChild reaches it, and still has to be a
  // top-level window.
  EXPECT_TRUE(view->isWindow());
  // Opening the view must add nothing to the log, which still holds just the startup lines.
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(GlyphViewTest, OpensBesideTheMainWindowAndOnTheScreen) {
  TGlyphView& view = View();
  const QRect area = Form().screen()->availableGeometry();
  // QRect::right() is the last column inside the rectangle, left + width - 1. A form at 34 with a
  // width of 307 ends at 340, and a view that touches it starts at 341.
  EXPECT_GE(view.frameGeometry().left(), Form().frameGeometry().right());
  EXPECT_EQ(view.frameGeometry().top(), Form().frameGeometry().top());
  // The whole frame has to lie in the screen's available area, so a place beside the form is not
  // enough if the window runs off the edge.
  EXPECT_TRUE(area.contains(view.frameGeometry())) << "on a screen of " << area.width() << "x" << area.height();
}

TEST_F(GlyphViewTest, PixelsEqualTheTableAtEveryZoom) {
  Capture("Liberation Serif", 20);
  TGlyphView& view = View();
  // The capture stays the same and the zoom alone changes, so a failure at one zoom points to the
  // scaling and not to the glyphs.
  for (int zoom : {1, 2, 3}) {
    view.Grid().SetZoom(zoom);
    EXPECT_TRUE(ShowsTable(view.Grid(), SnapshotGlyphs())) << "zoom " << zoom;
  }
}

TEST_F(GlyphViewTest, FollowsEveryCaptureAndKeepsTheTableAfterARefusedOne) {
  // The view is opened before the capture, so it has to follow a table that changes while it is on
  // screen.
  TGlyphView& view = View();
  Capture("DejaVu Sans Mono", 12);
  const FontImage kept = SnapshotGlyphs();
  EXPECT_TRUE(ShowsTable(view.Grid(), kept));
  const QString header = Text(view, "HeaderLabel");
  // The pixel size matches points * 96 / 72: 12 points are 16 pixels.
  EXPECT_TRUE(header.startsWith("DejaVu Sans Mono, Book, 12 pt (16 px)")) << header.toStdString();

  MessageBoxPilot messages;
  // At 44 points this face needs a cell wider than a capture allows. The form's font changes all
  // the same, and the checks below prove that the table, the grid and the header do not go with
  // it.
  Capture("DejaVu Sans", 44);
  ASSERT_EQ(messages.Texts(), QStringList{"Error: Font is too wide to dump!"});
  EXPECT_EQ(SnapshotGlyphs(), kept);
  EXPECT_TRUE(ShowsTable(view.Grid(), kept));
  EXPECT_EQ(Text(view, "HeaderLabel"), header) << "names the kept table, not the refused font";
}

TEST_F(GlyphViewTest, OpenedAfterARefusedCaptureNamesTheTableThatWasKept) {
  Capture("DejaVu Sans Mono", 12);
  MessageBoxPilot messages;
  Capture("DejaVu Sans", 44);
  ASSERT_EQ(messages.Texts(), QStringList{"Error: Font is too wide to dump!"});
  // Here the view opens after the refusal. A header taken from the form's font at this moment
  // would name the refused face, so the text must come from what was captured.
  TGlyphView& view = View();
  EXPECT_TRUE(Text(view, "HeaderLabel").startsWith("DejaVu Sans Mono, Book, 12 pt")) << Text(view, "HeaderLabel").toStdString();
  EXPECT_TRUE(ShowsTable(view.Grid(), SnapshotGlyphs()));
}

// One font and the beginning of the header it should give. A null Face stands for the startup
// font, with no further capture.
struct HeaderCase {
  const char* Name;
  const char* Face;
  int Points;
  TFontCharset Charset;
  TFontStyles Style;
  const char* Starts;  // face, style, size and script
};
// gtest finds this function by the argument's type and prints the case's name instead of the raw
// bytes of the structure.
void PrintTo(const HeaderCase& value, std::ostream* out) { *out << value.Name; }

class HeaderTest : public GlyphViewTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, NamesFaceStyleSizeScriptCellBaselineAndFileSize) {
  const HeaderCase& header = GetParam();
  // Builds the form, and with it the startup capture. The case with a null Face takes its snapshot
  // from that capture.
  Form();
  if (header.Face != nullptr) Capture(header.Face, header.Points, header.Charset, header.Style);
  const FontImage table = SnapshotGlyphs();
  // The header has no note about missing codes when the table is full, and the expected text below
  // relies on that.
  ASSERT_EQ(table.Codes, GlyphCount);
  // The cell and baseline come from the snapshot and the size from FontFileSize, so the test
  // states the header's form without fixing numbers that depend on the installed fonts.
  const QString expected = QStringLiteral("%1, cell %2 \u00D7 %3, baseline row %4, %5 bytes")
                               .arg(QString::fromLatin1(header.Starts))
                               .arg(table.CellWidth)
                               .arg(table.CellHeight)
                               .arg(table.Baseline)
                               .arg(FontFileSize(table.CellWidth, table.CellHeight));
  // The view is opened here, after the capture and the snapshot, and reads the same table.
  EXPECT_EQ(Text(View(), "HeaderLabel"), expected);
  EXPECT_GT(table.Baseline, 0);
}

// The pixel sizes are points * 96 / 72, rounded: 8 points give 10.67 and so 11, 20 give 27, and 9
// give exactly 12. The last argument turns Name into part of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fonts, HeaderTest,
    testing::Values(HeaderCase{"StartupFont", nullptr, 0, DEFAULT_CHARSET, {}, "DejaVu Sans, Book, 8 pt (11 px), Western"},
                    HeaderCase{"BoldCyrillic", "Liberation Serif", 20, RUSSIAN_CHARSET, {fsBold},
                               "Liberation Serif, Bold, 20 pt (27 px), Cyrillic"},
                    HeaderCase{"BitmapStrike", "Terminus", 9, OEM_CHARSET, {}, "Terminus, Medium, 9 pt (12 px), OEM/DOS"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GlyphViewTest, KeysAndTheWheelWithCtrlZoomByWholePixels) {
  TGlyphView& view = View();
  TGlyphGrid& grid = view.Grid();
  // All steps below are relative to the zoom the window opens with. The highest zoom they reach is
  // start + 3, so the opening zoom must leave that much room under the maximum.
  const int start = grid.Zoom();
  const FontImage table = SnapshotGlyphs();

  Press(view, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 1);
  // On many keyboards plus is the shifted equals key, so Ctrl with the unshifted key has to zoom
  // in as well.
  Press(view, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 2);
  Press(view, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 1);
  // Sixteen cells in a row need 17 lines, one before each cell and one at the end. A 16 x 16 cell
  // at zoom 2 gives 512 + 17 = 529 pixels each way.
  EXPECT_EQ(grid.size(), QSize(16 * table.CellWidth * grid.Zoom() + 17, 16 * table.CellHeight * grid.Zoom() + 17));
  EXPECT_EQ(Text(view, "ZoomLabel"), QStringLiteral("%1 \u00D7").arg(grid.Zoom()));

  EXPECT_TRUE(Wheel(grid, 120, Qt::ControlModifier));
  EXPECT_EQ(grid.Zoom(), start + 2);
  // A wheel with fine steps sends parts of a notch. The first 60 must change nothing yet be
  // remembered, so that the next 60 completes 120 and zooms once.
  Wheel(grid, 60, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 2) << "half a notch is not a step";
  Wheel(grid, 60, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 3);
  // Two notches back in one event are two steps. This also needs the remainder to be 0 after the
  // two halves above.
  Wheel(grid, -240, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), start + 1);

  // Twice the maximum is more presses than there are steps from any zoom down to the minimum, so
  // the surplus ones show that the zoom stops there.
  for (int i = 0; i < 2 * TGlyphGrid::MaxZoom; ++i) Press(view, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(grid.Zoom(), TGlyphGrid::MinZoom);
  EXPECT_TRUE(ShowsTable(grid, table));
}

TEST_F(GlyphViewTest, ScrollBarsAppearWhenTheSheetDoesNotFitAndTheWheelAloneGoesToThem) {
  TGlyphView& view = View();
  auto* area = view.findChild<QScrollArea*>(QStringLiteral("GridArea"));
  ASSERT_NE(area, nullptr);
  // At the opening zoom the sheet has to fit in height, so the bar seen below is due to the larger
  // zoom.
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  view.Grid().SetZoom(TGlyphGrid::MaxZoom);
  // Lets the scroll area handle the pending resize and lay itself out before its bars are asked
  // about.
  QApplication::processEvents();
  ASSERT_TRUE(area->verticalScrollBar()->isVisible());
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());

  // Left unaccepted, a wheel event from the window system goes on to the scroll area.
  EXPECT_FALSE(Wheel(view.Grid(), -120, Qt::NoModifier));
  EXPECT_EQ(view.Grid().Zoom(), TGlyphGrid::MaxZoom);
  // An event sent by hand to the grid does not travel on to its parents, so the scroll area's part
  // is tested by sending one to its viewport. A negative delta scrolls down.
  Wheel(*area->viewport(), -120, Qt::NoModifier);
  EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

TEST_F(GlyphViewTest, HoveringACellShowsItsCodeCharacterAdvanceAndInk) {
  Capture("Liberation Serif", 20, RUSSIAN_CHARSET);
  TGlyphView& view = View();
  TGlyphGrid& grid = view.Grid();
  const FontImage table = SnapshotGlyphs();

  auto* area = view.findChild<QScrollArea*>(QStringLiteral("GridArea"));
  const auto hover = [&](int code) {
    const QPoint centre = grid.CellRect(code).center();
    area->ensureVisible(centre.x(), centre.y());
    QTest::mouseMove(&grid, centre);
  };
  hover(0x41);
  const GlyphMetrics& a = table.Metrics[0x41];
  // Without ink the label would end in "no ink" and the text expected below would have the wrong
  // form.
  ASSERT_FALSE(a.Ink.Empty());
  EXPECT_EQ(Text(view, "CodeLabel"), QStringLiteral("0x41 (65) 'A', advance %1, ink %2 \u00D7 %3 at %4,%5")
                                          .arg(a.Advance)
                                          .arg(a.Ink.Width)
                                          .arg(a.Ink.Height)
                                          .arg(a.Ink.Left)
                                          .arg(a.Ink.Top));
  hover(0xC0);  // Cyrillic capital A in code page 1251
  EXPECT_TRUE(Text(view, "CodeLabel").startsWith(QStringLiteral("0xC0 (192) '\u0410', advance"))) << Text(view, "CodeLabel").toStdString();
  // A space still has an advance, which moves the pen, but no ink box to describe.
  hover(0x20);
  EXPECT_EQ(Text(view, "CodeLabel"), QStringLiteral("0x20 (32) ' ', advance %1, no ink").arg(table.Metrics[0x20].Advance));

  // One pixel up and left of a cell's corner is where two grid lines cross. It belongs to no cell,
  // so CodeAt gives -1 and the label returns to its prompt.
  QTest::mouseMove(&grid, grid.CellRect(0x41).topLeft() - QPoint(1, 1));  // the grid line
  EXPECT_EQ(grid.CodeAt(grid.CellRect(0x41).topLeft() - QPoint(1, 1)), -1);
  EXPECT_EQ(Text(view, "CodeLabel"), "Point at a cell to see its code.");
}

// The pointer stays on one spot of the screen while the cells move under it.
TEST_F(GlyphViewTest, HoverLineFollowsAZoomAndAScrollWithoutTheMouseMoving) {
  TGlyphView& view = View();
  TGlyphGrid& grid = view.Grid();
  auto* area = view.findChild<QScrollArea*>(QStringLiteral("GridArea"));
  ASSERT_NE(area, nullptr);
  const FontImage table = SnapshotGlyphs();
  // Works out the cell under the real cursor at the time of the call, so the test need not
  // calculate where zooming and scrolling move the cells.
  const auto underPointer = [&grid] { return grid.CodeAt(grid.mapFromGlobal(QCursor::pos())); };
  // Places the cursor once. Nothing below moves it again.
  QTest::mouseMove(&grid, grid.CellRect(0x41).center());
  ASSERT_EQ(Text(view, "CodeLabel"), DescribeCode(table, DEFAULT_CHARSET, 0x41));

  Press(view, Qt::Key_Plus, Qt::ControlModifier);
  Press(view, Qt::Key_Plus, Qt::ControlModifier);
  const int zoomed = underPointer();
  ASSERT_GE(zoomed, 0);
  // The zoom must have brought another cell under the pointer. If it were still 0x41, a label that
  // was not updated would pass.
  ASSERT_NE(zoomed, 0x41);
  EXPECT_EQ(Text(view, "CodeLabel"), DescribeCode(table, DEFAULT_CHARSET, zoomed));

  // A second way to move the cells: the grid slides under the pointer, with no key or mouse event
  // in the view.
  ASSERT_TRUE(area->verticalScrollBar()->isVisible());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  const int scrolled = underPointer();
  ASSERT_GE(scrolled, 0);
  // As after the zoom, a different cell is required, or an outdated label would go unnoticed.
  ASSERT_NE(scrolled, zoomed);
  EXPECT_EQ(Text(view, "CodeLabel"), DescribeCode(table, DEFAULT_CHARSET, scrolled));
}

// The main window's commands, pressed in the table window.
class ViewShortcutTest : public GlyphViewTest, public testing::WithParamInterface<DialogShortcut> {};

TEST_P(ViewShortcutTest, OpensTheMainWindowsDialog) {
  // The keys go to the table window, while the dialog they must open belongs to the main window's
  // command.
  EXPECT_EQ(DialogOpenedBy(View(), GetParam().Keys), GetParam().DialogClass);
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

// The list is the one the main window's shortcut test uses, so both windows answer to the same
// keys.
INSTANTIATE_TEST_SUITE_P(Commands, ViewShortcutTest, testing::ValuesIn(DialogShortcuts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GlyphViewTest, AltXInTheViewEndsTheProgram) {
  TGlyphView& view = View();
  // Pressed in the view, the key has to end the whole program: the main window goes too, and the
  // table's memory with it.
  Press(view, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(Glyphs[0x41].Data, nullptr) << "the table is released";
}

TEST_F(GlyphViewTest, EscClosesTheViewAndCtrlGBringsItBackBesideTheMainWindow) {
  TGlyphView& view = View();
  // Closing must hide the window and not destroy it: the same view object is used again below.
  Press(view, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(view.isVisible());
  EXPECT_TRUE(Form().isVisible());

  // The form moves while the view is closed, so the view's place has to be worked out anew when it
  // is shown. A remembered position would fail the checks below.
  Form().move(Form().pos() + QPoint(60, 40));
  Press(Form(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(view.isVisible());
  EXPECT_GE(view.frameGeometry().left(), Form().frameGeometry().right());
  EXPECT_EQ(view.frameGeometry().top(), Form().frameGeometry().top());
}

TEST_F(GlyphViewTest, MinimizedViewComesBackOnCtrlG) {
  TGlyphView& view = View();
  view.showMinimized();
  // A window system may minimize a window some time after the call, so the test waits for the
  // state before it presses the key. Activation is waited for in the same way at the end.
  ASSERT_TRUE(QTest::qWaitFor([&view] { return view.isMinimized(); }));
  Press(Form(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(view.isMinimized());
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isActiveWindow(); }));
}

TEST_F(GlyphViewTest, AfterAnExportOfASetShowsItsGlyphsAndGoesBackToTheTable) {
  Capture("DejaVu Sans", 12);
  TGlyphView& view = View();
  // Taken before the export, so the later comparison also shows that neither the export nor
  // CaptureSet changed the captured table.
  const FontImage table = SnapshotGlyphs();
  const fs::path path = dir_.Path() / "menu.bin";
  Export({"bin", FontLayout::Strips, false, false, {}, "U+0020-U+007E,U+0410-U+044F"}, path);

  // Spells out the export's two ranges in the same order: 0x20 to 0x7E are 95 characters and 0x410
  // to 0x44F are 64, together 159.
  std::vector<char32_t> set;
  for (char32_t c = 0x20; c <= 0x7E; ++c) set.push_back(c);
  for (char32_t c = 0x410; c <= 0x44F; ++c) set.push_back(c);
  const FontImage exported = CaptureSet(set);
  ASSERT_EQ(exported.Codes, 159);
  EXPECT_EQ(view.Source(), GlyphSource::LastExport) << "the view turns to what was just written";
  EXPECT_EQ(ShowBox(view).currentText(), "Last export");
  EXPECT_EQ(view.Grid().Image(), exported);
  // Ten rows have 160 cells, so 159 glyphs leave the last cell empty.
  EXPECT_EQ(view.Grid().Rows(), 10);
  EXPECT_TRUE(ShowsTable(view.Grid(), exported));
  // A set is described by its count with its first and last characters, where the table names a
  // script. The byte count is compared with the file on disk.
  EXPECT_EQ(Text(view, "HeaderLabel"),
            QStringLiteral("Last export, Headerless file: DejaVu Sans, Book, 12 pt (16 px), 159 characters U+0020 to "
                           "U+044F, "
                           "cell %1 \u00D7 %2, baseline row %3, %4 bytes")
                .arg(exported.CellWidth)
                .arg(exported.CellHeight)
                .arg(exported.Baseline)
                .arg(fs::file_size(path)));

  const int zhe = 95 + 6;  // U+0416, the seventh Cyrillic capital
  // Position 95 is U+0410, so U+0416 is at 95 + 6 = 101. The check makes sure that the set keeps
  // its order before metrics are read by position.
  ASSERT_EQ(exported.CodePoints[zhe], U'\u0416');
  const GlyphMetrics& metrics = exported.Metrics[zhe];
  Hover(view, zhe);
  EXPECT_EQ(Text(view, "CodeLabel"), QStringLiteral("U+0416 '\u0416', advance %1, ink %2 \u00D7 %3 at %4,%5")
                                          .arg(metrics.Advance)
                                          .arg(metrics.Ink.Width)
                                          .arg(metrics.Ink.Height)
                                          .arg(metrics.Ink.Left)
                                          .arg(metrics.Ink.Top));
  // Position 159 is the sixteenth cell of the tenth row. It is drawn but holds no character, so
  // the label shows its prompt.
  Hover(view, 159);  // after the last glyph
  EXPECT_EQ(Text(view, "CodeLabel"), "Point at a cell to see its code.");

  // Ctrl+1 and Ctrl+2 choose the same two sources as the box, and the box has to follow the keys.
  Press(view, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(view.Source(), GlyphSource::Table);
  EXPECT_EQ(ShowBox(view).currentText(), "Captured table");
  EXPECT_TRUE(ShowsTable(view.Grid(), table));
  EXPECT_TRUE(Text(view, "HeaderLabel").startsWith("DejaVu Sans, Book, 12 pt (16 px), Western, cell")) << Text(view, "HeaderLabel").toStdString();
  Press(view, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(view.Source(), GlyphSource::LastExport);
  ShowBox(view).setCurrentIndex(0);
  EXPECT_EQ(view.Source(), GlyphSource::Table);

  // Goes back to the export first, so that the capture has a source to turn the view away from.
  ShowBox(view).setCurrentIndex(1);
  Capture("DejaVu Sans Mono", 10);
  EXPECT_EQ(view.Source(), GlyphSource::Table) << "a capture turns the view to its table";
  EXPECT_TRUE(ShowsTable(view.Grid(), SnapshotGlyphs()));
  EXPECT_EQ(SnapshotGlyphs().Codes, 256);
}

// A grey export shows its levels in grey, as its preview would; the table
// stays one bit.
TEST_F(GlyphViewTest, AfterAGreyExportShowsItsLevelsInGreyAndTheTableInOneBit) {
  Capture("DejaVu Sans", 12);
  TGlyphView& view = View();
  const FontImage table = SnapshotGlyphs();
  // The last value is the depth, 4 bits, which gives levels 0 to 15. No characters are named, so
  // the request below leaves its own at the default too.
  Export({"bin", FontLayout::Rows, false, false, {}, {}, 4}, dir_.Path() / "grey.bin");
  CaptureRequest request;
  request.Depth = 4;
  FontImage exported;
  ASSERT_EQ(CaptureImage(Form().Font1.Font, request, exported).Status, CaptureStatus::Captured);
  // Some level between 0 and 15 must occur. Otherwise a picture in plain black and white would
  // pass as grey.
  ASSERT_TRUE(std::ranges::any_of(exported.Pixels, [](std::uint8_t v) { return v != 0 && v != 15; }));
  EXPECT_EQ(view.Source(), GlyphSource::LastExport);
  EXPECT_EQ(view.Grid().Image(), exported);
  EXPECT_TRUE(ShowsTable(view.Grid(), exported));
  // Back on the table the depth must be 1 again, so the export's grey levels may not stay behind
  // in the grid.
  Press(view, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(view.Grid().Image().Depth, 1);
  EXPECT_TRUE(ShowsTable(view.Grid(), table));
}

// A format that crops every glyph takes a set kept cropped, in a cell that
// may pass the 72 pixels of the table's: the view draws each ink box in it.
TEST_F(GlyphViewTest, ShowsASetKeptCroppedInACellTallerThanTheTables) {
  Capture("DejaVu Sans Mono", 44);
  TGlyphView& view = View();
  Export({"bdf", FontLayout::Strips, false, false, {}, "U+0100-U+024F"}, dir_.Path() / "latin.bdf");
  ASSERT_EQ(view.Source(), GlyphSource::LastExport);
  std::vector<char32_t> set;
  // These are 0x150 = 336 characters, which fill 21 rows exactly and leave no empty cell.
  for (char32_t c = 0x100; c <= 0x24F; ++c) set.push_back(c);
  // Captured cropped, as this format keeps its glyphs, so ShowsTable reads the levels through the
  // ink boxes.
  const FontImage exported = CaptureSet(set, true);
  ASSERT_TRUE(exported.Cropped());
  // Makes sure that the case is the one meant: a cell higher than SurfaceSize, which a captured
  // table could not have.
  ASSERT_GT(exported.CellHeight, SurfaceSize);
  EXPECT_EQ(view.Grid().Image(), exported);
  // ShowsTable reads every pixel of the sheet, whose area grows with the square of the zoom.
  view.Grid().SetZoom(1);
  EXPECT_TRUE(ShowsTable(view.Grid(), exported));
}

// A set taller than the table the window was sized for scrolls down only:
// the vertical scroll bar gets room of its own, so no column is hidden.
TEST_F(GlyphViewTest, ASetTallerThanTheWindowScrollsDownOnlyAndEveryColumnStaysInView) {
  Capture("Terminus", 9);
  TGlyphView& view = View();
  auto* area = view.findChild<QScrollArea*>(QStringLiteral("GridArea"));
  ASSERT_NE(area, nullptr);
  // Pending layout is finished first, because the bars change when events are handled. The
  // viewport must also be as wide as the grid: a hidden horizontal bar alone would not prove that
  // the last column can be seen.
  const auto scrollsDownOnly = [&] {
    QApplication::processEvents();
    return area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible() &&
           area->viewport()->width() >= view.Grid().width();
  };
  // At zoom 1 the table fits the test's small screen, and the window opened
  // again is sized for it.
  view.Grid().SetZoom(1);
  // Closing and opening again makes the window take its size from the sheet at the new zoom.
  Press(view, Qt::Key_Escape, Qt::NoModifier);
  Press(Form(), Qt::Key_G, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_FALSE(area->verticalScrollBar()->isVisible()) << "the table fits";
  ASSERT_FALSE(area->horizontalScrollBar()->isVisible()) << "the table fits";
  Export({"bdf", FontLayout::Strips, false, false, {}, "all"}, dir_.Path() / "all.bdf");
  ASSERT_EQ(view.Source(), GlyphSource::LastExport);
  // With equal cell widths the set's sheet is as wide as the table's. A horizontal bar could then
  // come just from the width that the vertical bar takes.
  ASSERT_EQ(view.Grid().Image().CellWidth, SnapshotGlyphs().CellWidth);
  EXPECT_TRUE(scrollsDownOnly());

  // Opening the window on a set that is already shown is a separate way to its size, so the same
  // condition is checked again.
  Press(view, Qt::Key_Escape, Qt::NoModifier);
  Press(Form(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(view.isVisible());
  ASSERT_EQ(view.Source(), GlyphSource::LastExport);
  EXPECT_TRUE(scrollsDownOnly()) << "opened again on the set";
}

TEST_F(GlyphViewTest, LastExportCannotBeChosenBeforeThereIsOne) {
  TGlyphView& view = View();
  // The box's items live in a standard item model, where an item can be disabled. The cast gives
  // the test access to that state.
  auto* model = qobject_cast<QStandardItemModel*>(ShowBox(view).model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(1)->isEnabled());
  // The key and the direct call are both tried, since a disabled item in the box stops neither of
  // them by itself.
  Press(view, Qt::Key_2, Qt::ControlModifier);
  view.ShowSource(GlyphSource::LastExport);
  EXPECT_EQ(view.Source(), GlyphSource::Table);
  EXPECT_TRUE(ShowsTable(view.Grid(), SnapshotGlyphs()));

  Export({"bin", FontLayout::Strips, false, false, {}, {}}, dir_.Path() / "font.bin");
  EXPECT_TRUE(model->item(1)->isEnabled());
}

// Opened only after an export, the view shows the table, and the export of
// the 256 codes in the tight cell is there to choose, in that cell.
TEST_F(GlyphViewTest, OpenedAfterAnExportShowsTheTableAndOffersTheExport) {
  Capture("DejaVu Sans Mono", 20);
  const fs::path path = dir_.Path() / "tight.bin";
  Export({"bin", FontLayout::Strips, true, false, {}, {}}, path);
  TGlyphView& view = View();
  EXPECT_EQ(view.Source(), GlyphSource::Table);
  EXPECT_TRUE(ShowsTable(view.Grid(), SnapshotGlyphs()));

  Press(view, Qt::Key_2, Qt::ControlModifier);
  ASSERT_EQ(view.Source(), GlyphSource::LastExport);
  FontImage tight;
  // Captures the same font again with the tight rule, into an image of its own, to get the
  // expected picture.
  ASSERT_EQ(CaptureAside(Form().Font1.Font, std::nullopt, CellRule::Tight, tight).Status, CaptureStatus::Captured);
  // The tight cell must really be narrower. If both were equal, the view could show the table by
  // mistake and still pass.
  ASSERT_LT(tight.CellWidth, SnapshotGlyphs().CellWidth);
  EXPECT_TRUE(ShowsTable(view.Grid(), tight));
  EXPECT_EQ(Text(view, "HeaderLabel"),
            QStringLiteral("Last export, Headerless file: DejaVu Sans Mono, Book, 20 pt (27 px), Western, cell %1 "
                           "\u00D7 %2, baseline row %3, %4 bytes")
                .arg(tight.CellWidth)
                .arg(tight.CellHeight)
                .arg(tight.Baseline)
                .arg(fs::file_size(path)));
  // An export of the 256 codes is described by code, as the table is, but with the metrics of its
  // own tight cell.
  Hover(view, 0x41);
  EXPECT_EQ(Text(view, "CodeLabel"), DescribeCode(tight, DEFAULT_CHARSET, 0x41));
  EXPECT_TRUE(Text(view, "CodeLabel").startsWith("0x41 (65) 'A', advance"));
}

TEST(GlyphViewDescription, PartialTableSaysHowManyCodesItHoldsAndCodesPastThemAreNotInIt) {
  FontImage image;
  image.CellWidth = 8;
  image.CellHeight = 8;
  // Codes 0 to 65 are present, so 0x41 is the last one and 0x42 the first one missing.
  image.Codes = 66;
  // A pixel takes one value, and an 8 x 8 cell has 64, so 66 glyphs need 4224 zeros.
  image.Pixels.assign(66 * 64, 0);
  CapturedFont font;
  font.Known = true;
  font.Family = "Face";
  font.Style = "Regular";
  font.Points = 6;
  font.PixelSize = 8;
  EXPECT_TRUE(DescribeTable(image, font).endsWith(", 66 codes only")) << DescribeTable(image, font).toStdString();
  // A code past the end still gets its number and character but no metrics, since there are none
  // to read for it.
  EXPECT_EQ(DescribeCode(image, DEFAULT_CHARSET, 0x42), "0x42 (66) 'B', not in the table");
  // The same image with a default CapturedFont gives no description, so the answer depends on the
  // font record and not on the pixels.
  EXPECT_EQ(DescribeTable(image, CapturedFont{}), "No font captured");
}

}  // namespace
