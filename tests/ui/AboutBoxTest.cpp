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

#include <cstdlib>

namespace {

QString Label(const TAboutBox& box, const char* name) {
  const auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
  return label != nullptr ? label->text() : QString();
}

TEST(AboutBoxTest, HoldsTheDesignedTextsAndSizes) {
  TAboutBox box;
  EXPECT_EQ(box.objectName(), "AboutBox");
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.minimumSize(), QSize(298, 125));
  EXPECT_EQ(box.maximumSize(), QSize(298, 125));
  EXPECT_EQ(Label(box, "ProductName"), "Tarnby for Linux");
  EXPECT_EQ(Label(box, "Version"), QStringLiteral("Version: ") + QLatin1String(TarnbyVersion));
  EXPECT_TRUE(Label(box, "Copyright").startsWith("Copyright (C) 2026"));
  const auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(65, 57));
  EXPECT_TRUE(icon->hasScaledContents());
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  const auto* panel = box.findChild<QFrame*>(QStringLiteral("Panel1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 113));
  const auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->parentWidget(), &box);
}

TEST(AboutBoxTest, ShowsModallyCentredAndEnterDismissesItWithOk) {
  TAboutBox box;
  bool modal = false;
  QPoint centre;
  WhenModal<TAboutBox> dismiss([&](TAboutBox& shown) {
    modal = shown.isModal() && QApplication::activeModalWidget() == &shown;
    centre = shown.geometry().center();
    QTest::keyClick(&shown, Qt::Key_Return);
  });
  EXPECT_EQ(box.ShowModal(), QDialog::Accepted);
  EXPECT_TRUE(dismiss.Done());
  EXPECT_TRUE(modal);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 2);
  EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 2);
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
