/*
 * Supports form tests by answering message boxes, failing chosen glyph allocations and copying out
 * state for comparison. A zero-interval timer runs inside a box's own modal loop, so it can record
 * and close the box while the test is still blocked in the call that opened it. The allocation
 * counters are shared by the whole file, so overlapping FailGlyphAllocation objects would disturb
 * each other.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

#include <cstdlib>

MessageBoxPilot::MessageBoxPilot() {
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown_.push_back({box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->isModal()});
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

namespace {

int failAt = -1;
int calls = 0;

// Calls count from zero: with failAt at 2, the third call alone gives null.
void* FailingAllocate(std::size_t size) { return calls++ == failAt ? nullptr : std::malloc(size); }

}  // namespace

FailGlyphAllocation::FailGlyphAllocation(int failAtCall) {
  failAt = failAtCall;
  calls = 0;
  SetGlyphAllocator(&FailingAllocate);
}

FailGlyphAllocation::~FailGlyphAllocation() { SetGlyphAllocator(nullptr); }

TableCopy CopyOfGlyphs() {
  TableCopy copy;
  for (const TGlyphEntry& entry : Glyphs) {
    copy.Widths.push_back(entry.Width);
    copy.Heights.push_back(entry.Height);
    const std::size_t size = static_cast<std::size_t>(entry.Width) * static_cast<std::size_t>(entry.Height);
    // A null entry gives an empty pixel list, whatever its sizes.
    copy.Pixels.emplace_back(entry.Data, entry.Data == nullptr ? entry.Data : entry.Data + size);
  }
  return copy;
}

QStringList LogLines(const QWidget& form) {
  const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  if (memo == nullptr || memo->toPlainText().isEmpty()) return {};
  return memo->toPlainText().split(u'\n');
}
