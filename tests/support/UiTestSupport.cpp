#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QTest>
#include <QPlainTextEdit>

#include <cstdlib>
#include <string>
#include <system_error>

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
    copy.Pixels.emplace_back(entry.Data, entry.Data == nullptr ? entry.Data : entry.Data + size);
  }
  return copy;
}

QStringList LogLines(const QWidget& form) {
  const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  if (memo == nullptr || memo->toPlainText().isEmpty()) return {};
  return memo->toPlainText().split(u'\n');
}

void FormTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnby-ui-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void FormTest::TearDown() {
  form_.reset();
  ClearGlyphs();
  std::error_code ignored;
  // Some tests take the folder's write permission away.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

TForm1& FormTest::Form() {
  if (!form_) {
    form_ = std::make_unique<TForm1>();
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  return *form_;
}
