// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "Application.h"
#include "BitmapPixels.h"
#include "Graphics.h"
#include "Main.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QFontMetrics>

#include <functional>
#include <stdexcept>
#include <ostream>
#include <string>

namespace {

// Opens real message boxes and checks what they showed, for plain messages and for reports of
// exceptions. Each table row carries a callable that opens one box, and a MessageBoxPilot, which
// must exist before the box opens, records it for the checks. The last test takes the longer path:
// an event handler throws, the exception has to end in one report, and the next event must still
// be delivered.
struct MessageCase {
  const char* Name;
  std::function<void()> Show;
  QString Text;
  QMessageBox::Icon Icon;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const MessageCase& value, std::ostream* out) { *out << value.Name; }

class MessageBoxTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageBoxTest, ShowsTheTitleTheIconAndTheText) {
  MessageBoxPilot messages;
  GetParam().Show();
  // This has to be fatal, because the next line takes the first entry.
  ASSERT_EQ(messages.Shown().size(), 1u);
  const ShownMessage& shown = messages.Shown()[0];
  EXPECT_EQ(shown.Title, "Tarnby: Font Data Dumper");
  EXPECT_EQ(shown.Text, GetParam().Text);
  EXPECT_EQ(shown.Icon, GetParam().Icon);
  EXPECT_EQ(shown.Buttons, 1);
  EXPECT_TRUE(shown.Modal);
  // Wide enough that a title bar shows the whole title in bold, with room
  // for an icon and three buttons.
  QFont bold = QApplication::font("QMessageBox");
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  EXPECT_GE(shown.Width, metrics.horizontalAdvance(shown.Title) + 4 * metrics.height());
}

// The closure keeps only the pointer and runs long after the table is built, so the message must
// be a string literal or live as long.
std::function<void()> Report(const char* message) {
  return [message] { ShowException(std::make_exception_ptr(std::runtime_error(message))); };
}

// A report gets a full stop after a letter, a digit or a slash, so "Error 42" becomes "Error 42.".
// Other endings in the table, and an empty message, stay as they are. ShowMessage shows its text
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBoxTest,
    testing::Values(
        MessageCase{"PlainMessageHasNoIcon", [] { ShowMessage("Error: Could not open file for saving!"); },
                    "Error: Could not open file for saving!", QMessageBox::NoIcon},
        MessageCase{"ReportAddsAFullStopAfterALetter",
                    [] { ShowException(std::make_exception_ptr(EInvalidGraphicOperation(ScanLineOutOfRange))); },
                    "Scan line index out of range.", QMessageBox::Critical},
        MessageCase{"ReportAddsAFullStopAfterADigit", Report("Error 42"), "Error 42.", QMessageBox::Critical},
        MessageCase{"ReportAddsAFullStopAfterASlash", Report("/tmp/"), "/tmp/.", QMessageBox::Critical},
        MessageCase{"ReportKeepsAFullStop", Report("Stopped."), "Stopped.", QMessageBox::Critical},
        MessageCase{"ReportAddsNoneAfterAnExclamationMark", Report("Stop!"), "Stop!", QMessageBox::Critical},
        MessageCase{"ReportAddsNoneAfterAParenthesis", Report("(none)"), "(none)", QMessageBox::Critical},
        MessageCase{"ReportAddsNoneToAnEmptyMessage", Report(""), "", QMessageBox::Critical}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExceptionReportTest, TitleIsTheApplicationsTitle) {
  EXPECT_EQ(TApplication::Instance()->Title(), QString::fromLatin1(ApplicationTitle));
  EXPECT_EQ(ApplicationTitleText(), "Tarnby: Font Data Dumper");
}

class Thrower : public QObject {
public:
  int Handled = 0;
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Handler failed");
    if (event->type() == QEvent::User + 1) ++Handled;
    return QObject::event(event);
  }
};

TEST(ExceptionReportTest, ExceptionEscapingAnEventHandlerIsReportedAndEventsGoOn) {
  MessageBoxPilot messages;
  Thrower thrower;
  // The queue owns posted events, so they are not deleted here. Both wait until sendPostedEvents
  // and arrive in the order posted, the throwing one first.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::sendPostedEvents(&thrower);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, "Handler failed.");
  EXPECT_EQ(messages.Shown()[0].Icon, QMessageBox::Critical);
  // The count is 1 only if delivery went on after the handler threw.
  EXPECT_EQ(thrower.Handled, 1);
}

}  // namespace
