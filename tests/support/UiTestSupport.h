// SPDX-License-Identifier: MIT
#pragma once

#include "Main.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (qsizetype i = 0; i < texts.size(); ++i) *out << (i > 0 ? ", \"" : "\"") << texts[i].toStdString() << '"';
  *out << '}';
}

// Dialogs that run their own modal loop are driven from inside that loop: a
// zero-delay timer finds QApplication::activeModalWidget() and acts on it.

// Runs `interact` once on the first modal widget of type Widget.
template <typename Widget>
class WhenModal {
public:
  explicit WhenModal(std::function<void(Widget&)> interact) : interact_(std::move(interact)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
        timer_.stop();
        done_ = true;
        interact_(*widget);
      }
    });
    timer_.start(0);
  }
  [[nodiscard]] bool Done() const { return done_; }

private:
  std::function<void(Widget&)> interact_;
  QTimer timer_;
  bool done_ = false;
};

struct ShownMessage {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  qsizetype Buttons = 0;
  bool Modal = false;
  int Width = 0;  // the box's own, without a window manager's frame
};

// While it lives, records every message box that comes up modally and
// presses its OK button.
class MessageBoxPilot {
public:
  MessageBoxPilot();
  [[nodiscard]] const std::vector<ShownMessage>& Shown() const { return shown_; }
  [[nodiscard]] QStringList Texts() const;

private:
  QTimer timer_;
  std::vector<ShownMessage> shown_;
};

// The activity log of a main window, one entry per line.
[[nodiscard]] QStringList LogLines(const QWidget& form);

inline const QStringList StartupLines = {
    "//----------------------------",
    "Font data loaded successfully!",
    "Font Loaded: \"MS Sans Serif\".",
    "Font Size  : \"8\".",
};

// Replaces the text of a dialog's line edit by typing, as a user does.
void Type(QWidget& dialog, const char* field, const QString& text);

// Types a face and a size into the next font dialog and confirms.
[[nodiscard]] std::unique_ptr<WhenModal<TFontDialog>> ChooseFont(const QString& face, const QString& size);
// Activates the window and presses the key there. The offscreen platform gives
// no window back its activation when a dialog closes, as a window manager
// would, and shortcuts need an active window.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers);

// A key of the main window and the class of the dialog its command opens.
struct DialogShortcut {
  const char* Name;
  QKeyCombination Keys;
  const char* DialogClass;
};
inline void PrintTo(const DialogShortcut& value, std::ostream* out) { *out << value.Name; }
// The main window's commands that open a dialog, each by its key.
inline const std::vector<DialogShortcut> DialogShortcuts = {
    {"CtrlF", Qt::CTRL | Qt::Key_F, "TFontDialog"},
    {"CtrlS", Qt::CTRL | Qt::Key_S, "QFileDialog"},
    {"CtrlE", Qt::CTRL | Qt::Key_E, "TExportDialog"},
};
// Presses the keys in the window (as Press does) and cancels the modal dialog
// they open; its class name, empty when none opened.
[[nodiscard]] QString DialogOpenedBy(QWidget& window, QKeyCombination keys);

// Confirms the next file dialog with that path.
[[nodiscard]] std::unique_ptr<WhenModal<QFileDialog>> SaveAs(const std::string& path);

// A main window made on first use and a scratch folder, both gone after each
// test together with the glyphs the window captured.
class FormTest : public testing::Test {
protected:
  void TearDown() override;

  TForm1& Form();
  // The menu command of that object name; null when there is none.
  QAction* Action(const char* name) { return Form().findChild<QAction*>(QString::fromLatin1(name)); }

  const TempDir dir_;
  std::unique_ptr<TForm1> form_;
};
