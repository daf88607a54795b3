// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "Glyphs.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// Drives modal dialogs and the main form for the UI tests. What to do in a dialog is armed before
// the call that opens it, because that call blocks in its own event loop and a timer must act from
// inside. The armed object has to live until the dialog has closed. FormTest makes its form on
// first use and destroys it before the glyphs are cleared.
MessageBoxPilot::MessageBoxPilot() {
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown_.push_back(
        {box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->isModal(), box->width()});
    // A box without an OK button is rejected, as it would otherwise hold the test in its modal
    // loop.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->reject();
  });
  timer_.start(0);
}

QStringList MessageBoxPilot::Texts() const {
  QStringList texts;
  for (const ShownMessage& message : shown_) texts += message.Text;
  return texts;
}

QStringList LogLines(const QWidget& form) {
  const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  // Splitting an empty text would give one empty line, so an empty log is returned as no lines.
  if (memo == nullptr || memo->toPlainText().isEmpty()) return {};
  return memo->toPlainText().split(u'\n');
}

void Type(QWidget& dialog, const char* field, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
  ASSERT_NE(edit, nullptr) << field;
  // With the old text selected, the first typed key replaces it.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  window.activateWindow();
  // qWaitForWindowActive returns before the offscreen platform has moved the
  // activation to a second window.
  ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }));
  QTest::keyClick(&window, key, modifiers);
}

QString DialogOpenedBy(QWidget& window, QKeyCombination keys) {
  QString opened;
  WhenModal<QDialog> dialog([&opened](QDialog& shown) {
    opened = QString::fromLatin1(shown.metaObject()->className());
    shown.reject();
  });
  Press(window, keys.key(), keys.keyboardModifiers());
  return opened;
}

std::unique_ptr<WhenModal<TFontDialog>> ChooseFont(const QString& face, const QString& size) {
  // The strings are captured by value because the timer fires after this function has returned.
  return std::make_unique<WhenModal<TFontDialog>>([face, size](TFontDialog& dialog) {
    Type(dialog, "FontEdit", face);
    Type(dialog, "SizeEdit", size);
    dialog.accept();
  });
}

std::unique_ptr<WhenModal<QFileDialog>> SaveAs(const std::string& path) {
  return std::make_unique<WhenModal<QFileDialog>>([path](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog hides its override
  });
}

void FormTest::TearDown() {
  form_.reset();
  ClearGlyphs();
}

TForm1& FormTest::Form() {
  if (!form_) {
    form_ = std::make_unique<TForm1>();
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  return *form_;
}
