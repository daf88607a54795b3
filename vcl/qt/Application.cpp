#include "Application.h"

#include <QMessageBox>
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

void ShowModalBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ApplicationTitleText(), text, QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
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
