// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "About.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QImage>

#include <cstdlib>
#include <set>

namespace {

// Checks the About box against fixed texts, sizes, pixels and behaviour. Widgets are found by
// object name, so a renamed widget fails these tests. The pixel tests show the box and grab one
// widget into an image, and the modal test reads the box from a timer while ShowModal blocks.
QString Label(const TAboutBox& box, const char* name) {
  const auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
  // A missing label gives an empty string, so the comparison with a text fails instead of
  // crashing.
  return label != nullptr ? label->text() : QString();
}

TEST(AboutBoxTest, HoldsTheDesignedTextsAndSizes) {
  TAboutBox box;
  EXPECT_EQ(box.objectName(), "AboutBox");
  EXPECT_EQ(box.windowTitle(), "About");
  // Equal minimum and maximum sizes mean the user cannot resize the box.
  EXPECT_EQ(box.minimumSize(), QSize(298, 125));
  EXPECT_EQ(box.maximumSize(), QSize(298, 125));
  EXPECT_EQ(Label(box, "ProductName"), "Tarnby for Linux");
  EXPECT_EQ(Label(box, "Version"), QStringLiteral("Version: ") + QLatin1String(TarnbyVersion));
  EXPECT_TRUE(Label(box, "Copyright").startsWith("Copyright (C) 2026"));
  const auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(65, 57));
  const auto* panel = box.findChild<QFrame*>(QStringLiteral("Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 113));
  const auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->parentWidget(), &box);
}

TEST(AboutBoxTest, CopyrightLineIsWholeOnOneLineClearOfTheButton) {
  TAboutBox box;
  box.show();
  const auto* label = box.findChild<QLabel*>(QStringLiteral("Copyright"));
  const auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(ok, nullptr);
  const QFontMetrics metrics(label->font());
  EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
  EXPECT_GE(label->height(), metrics.height());
  // A height of at least one line and less than two leaves no place for wrapped text.
  EXPECT_LT(label->height(), 2 * metrics.height()) << "room for one line only";
  // The label's corner is mapped to the box because it may sit inside another widget. The button's
  // geometry is already in box coordinates, as the box is its parent.
  const QRect onBox(label->mapTo(&box, QPoint(0, 0)), label->size());
  EXPECT_FALSE(onBox.intersects(ok->geometry()));
}

TEST(AboutBoxTest, PictureIsStretchedByNearestNeighbour) {
  TAboutBox box;
  box.show();
  auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
  ASSERT_NE(icon, nullptr);
  const QImage source(QStringLiteral(":/ui/AboutPicture.xpm"));
  ASSERT_EQ(source.size(), QSize(32, 32));
  const QImage shown = icon->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(65, 57));
  // Every pixel shown is one of the picture's: no blend of neighbours.
  std::set<QRgb> colours;
  // Alpha is forced to opaque here and in the lookup below, so that just red, green and blue are
  // compared.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) colours.insert(source.pixel(x, y) | 0xFF000000u);
  int foreign = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) foreign += colours.count(shown.pixel(x, y) | 0xFF000000u) == 0 ? 1 : 0;
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(shown.pixel(0, 0), source.pixel(0, 0));
  // The last shown pixel comes from the last source pixel: 64 * 32 / 65 and 56 * 32 / 57 both
  // round down to 31.
  EXPECT_EQ(shown.pixel(64, 56), source.pixel(31, 31));
}

TEST(AboutBoxTest, PanelHasALoweredOuterAndARaisedInnerBevel) {
  TAboutBox box;
  box.show();
  auto* panel = box.findChild<QWidget*>(QStringLiteral("Panel1"));
  ASSERT_NE(panel, nullptr);
  const QImage image = panel->grab().toImage();
  const QRgb shadow = panel->palette().color(QPalette::Dark).rgb();
  const QRgb highlight = panel->palette().color(QPalette::Light).rgb();
  // With equal colours the checks below could not tell a lowered edge from a raised one.
  ASSERT_NE(shadow, highlight);
  // The middle of each side is sampled, away from the corners where two colours meet.
  const int w = image.width(), h = image.height(), midX = w / 2, midY = h / 2;
  // Outer: shadow at the top and left, highlight at the bottom and right.
  EXPECT_EQ(image.pixel(midX, 0), shadow);
  EXPECT_EQ(image.pixel(0, midY), shadow);
  EXPECT_EQ(image.pixel(midX, h - 1), highlight);
  EXPECT_EQ(image.pixel(w - 1, midY), highlight);
  // Inner: the other way round.
  EXPECT_EQ(image.pixel(midX, 1), highlight);
  EXPECT_EQ(image.pixel(1, midY), highlight);
  EXPECT_EQ(image.pixel(midX, h - 2), shadow);
  EXPECT_EQ(image.pixel(w - 2, midY), shadow);
}

TEST(AboutBoxTest, CarriesTheProgramsIconAndTheFormsFont) {
  TAboutBox box;
  EXPECT_FALSE(box.windowIcon().isNull());
  // Equal cache keys mean both icons share the same data, not merely a similar picture.
  EXPECT_EQ(box.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
  EXPECT_EQ(box.font().family(), "MS Sans Serif");
  EXPECT_EQ(box.font().pixelSize(), 11);
}

TEST(AboutBoxTest, ShowsModallyCentredAndEnterDismissesItWithOk) {
  TAboutBox box;
  bool modal = false;
  QPoint centre;
  WhenModal<TAboutBox> dismiss([&](TAboutBox& shown) {
    // Modality and position are read while the box is up; once ShowModal returns it is hidden.
    modal = shown.isModal() && QApplication::activeModalWidget() == &shown;
    centre = shown.frameGeometry().center();
    QTest::keyClick(&shown, Qt::Key_Return);
  });
  EXPECT_EQ(box.ShowModal(), QDialog::Accepted);
  EXPECT_TRUE(dismiss.Done());
  EXPECT_TRUE(modal);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Two pixels of tolerance leave room for rounding when odd sizes are halved.
  EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 2);
  EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 2);
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
