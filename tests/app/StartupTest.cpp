// SPDX-License-Identifier: MIT
#include "About.h"
#include "Application.h"
#include "Glyphs.h"
#include "Main.h"

#include "AllocationSeam.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
  int Shows = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) ++Shows;
    // The event is passed on, so counting does not change what the widget does.
    return QObject::eventFilter(watched, event);
  }
};

struct FatalStartup {
  const char* Name;
  int FailAllocation;
  const char* Message;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const FatalStartup& value, std::ostream* out) { *out << value.Name; }

class FatalStartupTest : public testing::TestWithParam<FatalStartup> {};

TEST_P(FatalStartupTest, ProgramEndsAsTheMessageLoopWouldStartWithoutShowingTheWindow) {
  TApplication& application = *TApplication::Instance();
  // The application object is shared by the tests, so each has to leave it not terminated.
  ASSERT_FALSE(application.Terminated());
  MessageBoxPilot messages;
  // The seam is held by pointer so that it can end early: it is in force only while the form is
  // constructed, and the message pilot before it and the about box after it stay outside.
  std::unique_ptr<AllocationSeam> seam = std::make_unique<AllocationSeam>(GetParam().FailAllocation);
  TForm1 form;
  seam.reset();
  TAboutBox about;
  form.UseAboutBox(about);
  EXPECT_EQ(messages.Texts(), QStringList{GetParam().Message});
  EXPECT_TRUE(application.Terminated());

  ShowCounter shows;
  form.installEventFilter(&shows);
  bool hung = false;
  // Should Run enter its loop and stay there, this timer quits it after five seconds, and the test
  // fails instead of hanging.
  QTimer rescue;
  QObject::connect(&rescue, &QTimer::timeout, &rescue, [&] {
    hung = true;
    application.quit();
  });
  rescue.start(5000);
  application.Run(form);
  EXPECT_FALSE(hung);
  EXPECT_EQ(shows.Shows, 0);
  // Terminated was true before Run and must be false after it, ready for the next test.
  EXPECT_FALSE(application.Terminated());
  ClearGlyphs();
}

INSTANTIATE_TEST_SUITE_P(Failures, FatalStartupTest,
                         testing::Values(FatalStartup{"ScratchOutOfMemory", 0, "Fatal Error: Out of memory!"},
                                         FatalStartup{"GlyphOutOfMemory", 1 + 200, "Fatal Error: Out of Memory..."}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StartupTest, RunShowsTheWindowAndReturnsWhenItCloses) {
  TApplication& application = *TApplication::Instance();
  TForm1 form;
  TAboutBox about;
  form.UseAboutBox(about);
  bool wasVisible = false;
  // A zero timer fires only once events are processed, so the lambda sees the form from inside
  // Run; Exit1Click then lets Run return.
  QTimer::singleShot(0, &form, [&] {
    wasVisible = form.isVisible();
    form.Exit1Click();
  });
  application.Run(form);
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(application.Terminated());
  // The glyph table is global and outlives the form, so its entries must be null again once Run
  // has returned.
  for (const TGlyphEntry& entry : Glyphs) EXPECT_EQ(entry.Data, nullptr);
}

}  // namespace
