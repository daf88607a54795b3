// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <string>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The main form ends the program through Terminate, not by being the last
  // window to close: a hidden About box or a closing dialog must not matter.
  setQuitOnLastWindowClosed(false);
}

TApplication* TApplication::Instance() {
  return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::Run(QWidget& mainForm) {
  if (!terminated_) {
    mainForm.show();
    running_ = true;
    exec();
    running_ = false;
  }
  terminated_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (running_) quit();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

QString ApplicationTitleText() {
  if (const TApplication* application = TApplication::Instance(); application && !application->Title().isEmpty())
    return application->Title();
  return QCoreApplication::applicationName();
}

namespace {

// Line heights a title bar spends beside its text: an icon and three buttons
// with their gaps.
constexpr int TitleBarReserve = 6;

// A box sizes itself to its text, and window managers cut a title that is
// wider than that. A row as wide as the title needs keeps it whole: its text
// in bold, as title bars mostly draw it, beside room for an icon and buttons.
void MakeRoomForTitle(QMessageBox& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int width = metrics.horizontalAdvance(box.windowTitle()) + TitleBarReserve * metrics.height();
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void ShowModalBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ApplicationTitleText(), text, QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  MakeRoomForTitle(box);
  box.exec();
}

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

void ShowMessage(const QString& text) { ShowModalBox(QMessageBox::NoIcon, text); }

void ShowException(std::exception_ptr error) {
  const QString text = ExceptionReportText(MessageOf(error));
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return;
  }
  ShowModalBox(QMessageBox::Critical, text);
}

QString ExceptionReportText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += u'.';
  return text;
}
