// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <string_view>

class QWidget;

// The application object: its title, the message loop, and the report for
// exceptions that escape an event handler.
class TApplication : public QApplication {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);

  [[nodiscard]] static TApplication* Instance();

  [[nodiscard]] QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // Shows the main form and runs the message loop until Terminate. Returns at
  // once, without showing the form, when Terminate came before the loop
  // started. Either way the loop takes the termination up, like a posted quit.
  void Run(QWidget& mainForm);
  // Ends the message loop; before it starts, makes Run return at once.
  void Terminate();
  // Whether a termination is waiting for the loop.
  [[nodiscard]] bool Terminated() const { return terminated_; }

  // An exception that escapes an event handler goes to the exception report,
  // and the event counts as unhandled.
  bool notify(QObject* receiver, QEvent* event) override;

private:
  QString title_;
  bool running_ = false;
  bool terminated_ = false;
};

// The title that message boxes carry: the application's, or the program name
// when no TApplication exists.
[[nodiscard]] QString ApplicationTitleText();

// The plain message box: modal, the application title, no icon, one OK button.
void ShowMessage(const QString& text);

// The exception report: the critical icon, the application title and the
// exception's message. Without an application object it goes to stderr.
void ShowException(std::exception_ptr error);

// The message as the report shows it: with a full stop appended when its last
// character has a higher code than the full stop.
[[nodiscard]] QString ExceptionReportText(std::string_view message);
