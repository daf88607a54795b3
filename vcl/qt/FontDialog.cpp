// SPDX-License-Identifier: MIT
#include "FontDialog.h"

#include "CodePage.h"
#include "CommandGuard.h"
#include "WindowFrame.h"
#include "ui_FontDialog.h"

#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Fills the controls from Font, keeps each text field and its list in step, and builds a TFont
// back from them for the sample and for confirmation. Populate must run before the dialog is
// shown. After that, typing or picking ends in ShowSample, which shows either the font that accept
// would store or the reason there is nothing to show. Refused guards both paths, so Choice and
// ChosenHeight work on checked entries. Font changes only in accept. The values here serve as row
// numbers of StyleList, so its items must stand in this order.
enum StyleRow { RegularRow, ItalicRow, BoldRow, BoldItalicRow };

// The pixel size of a strike rides on its size list entry; scalable sizes carry 0.
constexpr int StrikeRole = Qt::UserRole;

QString FamilyName(const FontFamilyInfo& family) { return QString::fromStdString(family.Family); }

QString PointsText(int points) { return QString::number(points); }

// The sample shows letters of the chosen script where its code page has them.
std::string SampleText(TFontCharset charset) {
  const CharsetInfo* info = FindCharset(charset);
  // A charset that shares the default charset's entry counts as Western here, because the entries
  // are compared and not the charset numbers.
  if (info == nullptr || info == FindCharset(DEFAULT_CHARSET) || info->CodePage == nullptr) return "AaBbYyZz";
  // The four high bytes name no fixed letters: the code page of the font's charset decides what
  // each one draws.
  return "AaBb\xC1\xE1\xC4\xE4";
}

QIcon Swatch(TColor color) {
  QPixmap pixmap(16, 12);
  // fromRgb ignores the top byte, so a colour value that carries no alpha still gives an opaque
  // swatch.
  pixmap.fill(QColor::fromRgb(static_cast<QRgb>(color)));
  return QIcon(pixmap);
}

// Selects, without a signal, the first item that starts with the typed text
// (none for no text), as a search.
void SelectFirstStartingWith(QListWidget& list, const QString& text) {
  int row = -1;
  if (!text.isEmpty())
    for (int i = 0; i < list.count() && row < 0; ++i)
      if (list.item(i)->text().startsWith(text, Qt::CaseInsensitive)) row = i;
  // Unblocked, the row change would run the list's own handler, which writes the item's full text
  // into the field: typing "Co" would at once become "Courier".
  const QSignalBlocker blocker(&list);
  list.setCurrentRow(row);
}

}  // namespace

const std::vector<NamedColor>& StandardColors() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<NamedColor> colors = {
      {"Black", clBlack},   {"Maroon", clMaroon}, {"Green", clGreen},   {"Olive", clOlive},
      {"Navy", clNavy},     {"Purple", clPurple}, {"Teal", clTeal},     {"Gray", clGray},
      {"Silver", clSilver}, {"Red", clRed},       {"Lime", clLime},     {"Yellow", clYellow},
      {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
  };
  return colors;
}

const std::vector<int>& StandardFontSizes() {
  static const std::vector<int> sizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};
  return sizes;
}

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFontDialog>()) {
  // The widgets exist only after this call, so it has to precede the connections.
  ui_->setupUi(this);
  ConnectGuarded(ui_->OKButton, &QPushButton::clicked, this, &TFontDialog::accept);
  ConnectGuarded(ui_->CancelButton, &QPushButton::clicked, this, &TFontDialog::reject);
  // textEdited fires for the user's typing but not for setText, so the row handlers can fill a
  // field without calling its edit handler. currentRowChanged has no such distinction, which is
  // why code that moves a row often blocks the list's signals.
  ConnectGuarded(ui_->FontEdit, &QLineEdit::textEdited, this, &TFontDialog::FontEdited);
  ConnectGuarded(ui_->FontList, &QListWidget::currentRowChanged, this, &TFontDialog::FontRowChanged);
  ConnectGuarded(ui_->StyleEdit, &QLineEdit::textEdited, this, &TFontDialog::StyleEdited);
  ConnectGuarded(ui_->StyleList, &QListWidget::currentRowChanged, this, &TFontDialog::StyleRowChanged);
  ConnectGuarded(ui_->SizeEdit, &QLineEdit::textEdited, this, &TFontDialog::SizeEdited);
  ConnectGuarded(ui_->SizeList, &QListWidget::currentRowChanged, this, &TFontDialog::SizeRowChanged);
  ConnectGuarded(ui_->StrikeoutCheck, &QCheckBox::toggled, this, &TFontDialog::ShowSample);
  ConnectGuarded(ui_->UnderlineCheck, &QCheckBox::toggled, this, &TFontDialog::ShowSample);
  ConnectGuarded(ui_->ColourCombo, &QComboBox::currentIndexChanged, this, &TFontDialog::ShowSample);
  ConnectGuarded(ui_->ScriptCombo, &QComboBox::currentIndexChanged, this, &TFontDialog::ScriptChosen);
}

// Defaulted here because unique_ptr needs the complete Ui::TFontDialog to delete it, and the
// header only declares that class.
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  // Runs on every showing, so entries left from a cancelled round are replaced by Font's values.
  // It also comes before centring, since hiding the effects can change the dialog's size.
  Populate();
  CentreFrameOn(*this, parentWidget());
  return exec() == QDialog::Accepted;
}

void TFontDialog::Populate() {
  // The handlers still run on the signals raised below, but ShowSample returns at once while this
  // is set, so no half-filled state is drawn.
  populating_ = true;
  // FontList is filled in the order of families_, and CurrentFamily uses the row as an index into
  // it. Change both together.
  families_ = FontCatalog::Families();
  {
    const QSignalBlocker blocker(ui_->FontList);
    ui_->FontList->clear();
    for (const FontFamilyInfo& family : families_) ui_->FontList->addItem(FamilyName(family));
  }

  ui_->EffectsGroup->setVisible(Options.Contains(fdEffects));
  ui_->StrikeoutCheck->setChecked(Font.Style.Contains(fsStrikeOut));
  ui_->UnderlineCheck->setChecked(Font.Style.Contains(fsUnderline));
  ui_->ColourCombo->clear();
  for (const NamedColor& named : StandardColors())
    ui_->ColourCombo->addItem(Swatch(named.Color), QString::fromLatin1(named.Name), QVariant::fromValue(named.Color));
  int colorIndex = ui_->ColourCombo->findData(QVariant::fromValue(Font.Color));
  // A colour outside the standard ones gets an entry of its own, so confirming without touching
  // the list keeps it. The clear above stops such entries from piling up.
  if (colorIndex < 0) {
    ui_->ColourCombo->addItem(Swatch(Font.Color), tr("Custom"), QVariant::fromValue(Font.Color));
    colorIndex = ui_->ColourCombo->count() - 1;
  }
  ui_->ColourCombo->setCurrentIndex(colorIndex);

  // A face that is not installed, like the start-up "MS Sans Serif", opens on
  // the face it resolves to, which is the one the capture draws.
  QString opening = QString::fromStdString(Font.Name);
  if (!FontCatalog::IsInstalled(Font.Name)) {
    try {
      // If Resolve throws EFontError, the field opens on the name as Font has it.
      opening = QString::fromStdString(FontCatalog::Resolve(Font).Family);
    } catch (const EFontError&) {
    }
  }
  openingCharset_ = Font.Charset;
  // Both charsets must be set before ShowFamily, which selects the script from chosenCharset_. The
  // opening one stays fixed for Choice to compare with.
  chosenCharset_ = Font.Charset;
  ui_->ScriptCombo->clear();
  // Set before ShowFamily too, which selects the size row that matches this text.
  ui_->SizeEdit->setText(PointsText(std::abs(Font.Size())));
  const QList<QListWidgetItem*> matches = ui_->FontList->findItems(opening, Qt::MatchFixedString);
  const int familyRow = matches.isEmpty() ? -1 : ui_->FontList->row(matches.front());
  {
    const QSignalBlocker blocker(ui_->FontList);
    ui_->FontList->setCurrentRow(familyRow);
  }
  if (familyRow >= 0) ui_->FontList->scrollToItem(ui_->FontList->item(familyRow), QAbstractItemView::PositionAtCenter);
  ui_->FontEdit->setText(familyRow >= 0 ? ui_->FontList->item(familyRow)->text() : opening);
  ShowFamily(CurrentFamily());
  // ShowFamily matched the size by its point text, which two strikes can share. This looks for the
  // exact pixel height of Font and, when found, moves to that strike.
  const int strikeRow = [this] {
    for (int row = 0; row < ui_->SizeList->count(); ++row)
      if (ui_->SizeList->item(row)->data(StrikeRole).toInt() == -Font.Height) return row;
    return -1;
  }();
  if (strikeRow >= 0) ui_->SizeList->setCurrentRow(strikeRow);

  const bool bold = Font.Style.Contains(fsBold), italic = Font.Style.Contains(fsItalic);
  ui_->StyleList->setCurrentRow(bold ? (italic ? BoldItalicRow : BoldRow) : (italic ? ItalicRow : RegularRow));
  // Set outright, because reopening on the same style changes no row and sends no signal, while
  // the field may still hold text typed earlier.
  ui_->StyleEdit->setText(ui_->StyleList->currentItem()->text());

  ui_->FontEdit->setFocus();
  ui_->FontEdit->selectAll();
  populating_ = false;
  ShowSample();
}

// The pointer leads into families_ and is valid until Populate fills it again. It is null when no
// row is selected.
const FontFamilyInfo* TFontDialog::CurrentFamily() const {
  const int row = ui_->FontList->currentRow();
  return row >= 0 && row < static_cast<int>(families_.size()) ? &families_[static_cast<std::size_t>(row)] : nullptr;
}

void TFontDialog::FontEdited(const QString& text) {
  // Typing selects the first family that starts with the text, as a search,
  // and leaves the text as typed.
  SelectFirstStartingWith(*ui_->FontList, text);
  if (const int row = ui_->FontList->currentRow(); row >= 0) ui_->FontList->scrollToItem(ui_->FontList->item(row));
  // The search above sent no signal, so the dependent lists are refreshed here. With no match the
  // family is null, and ShowFamily offers the standard sizes and Western alone.
  ShowFamily(CurrentFamily());
  ShowSample();
}

void TFontDialog::FontRowChanged(int row) {
  if (row >= 0) ui_->FontEdit->setText(ui_->FontList->item(row)->text());
  ShowFamily(CurrentFamily());
  ShowSample();
}

void TFontDialog::StyleEdited(const QString& text) {
  // Like the face: typing selects the first style that starts with the text.
  SelectFirstStartingWith(*ui_->StyleList, text);
  ShowSample();
}

void TFontDialog::ScriptChosen(int index) {
  // Clearing the combo reports index -1, which must not replace the script the user chose.
  if (index >= 0) chosenCharset_ = static_cast<TFontCharset>(ui_->ScriptCombo->itemData(index).toUInt());
  ShowSample();
}

void TFontDialog::StyleRowChanged(int row) {
  if (row >= 0) ui_->StyleEdit->setText(ui_->StyleList->item(row)->text());
  ShowSample();
}

void TFontDialog::SizeEdited(const QString& text) {
  // The text is compared as written: "12" selects its row, while "012" selects none yet still
  // counts as 12 when the height is worked out.
  const QList<QListWidgetItem*> matches = ui_->SizeList->findItems(text.trimmed(), Qt::MatchExactly);
  {
    const QSignalBlocker blocker(ui_->SizeList);
    ui_->SizeList->setCurrentRow(matches.isEmpty() ? -1 : ui_->SizeList->row(matches.front()));
  }
  ShowSample();
}

void TFontDialog::SizeRowChanged(int row) {
  if (row >= 0) ui_->SizeEdit->setText(ui_->SizeList->item(row)->text());
  ShowSample();
}

// Rebuilds the sizes and scripts for a face, keeping the typed size and the chosen script. A null
// family is treated as scalable.
void TFontDialog::ShowFamily(const FontFamilyInfo* family) {
  const bool limited = Options.Contains(fdLimitSize);
  const auto allowed = [&](int points) { return !limited || (points >= MinFontSize && points <= MaxFontSize); };
  {
    const QSignalBlocker blocker(ui_->SizeList);
    ui_->SizeList->clear();
    if (family != nullptr && !family->Scalable) {
      for (int pixels : family->StrikePixelSizes) {
        // Several strikes can round to one point size: at 96 pixels per inch, 14 pixels is 10.5
        // and 15 is 11.25, and both are listed as 11. The pixel size stored on the item tells them
        // apart.
        const int points = MulDiv(pixels, 72, TFont::PixelsPerInch);
        if (!allowed(points)) continue;
        auto* item = new QListWidgetItem(PointsText(points), ui_->SizeList);
        item->setData(StrikeRole, pixels);
      }
    } else {
      for (int points : StandardFontSizes())
        if (allowed(points)) new QListWidgetItem(PointsText(points), ui_->SizeList);
    }
    const QList<QListWidgetItem*> matches = ui_->SizeList->findItems(ui_->SizeEdit->text().trimmed(), Qt::MatchExactly);
    ui_->SizeList->setCurrentRow(matches.isEmpty() ? -1 : ui_->SizeList->row(matches.front()));
  }

  // Western is always offered. The chosen script shows wherever the face has
  // it, and comes back with the next face that has it: typing a name passes
  // through faces that may not.
  const TFontCharset current = chosenCharset_;
  std::vector<TFontCharset> charsets = family != nullptr ? family->Charsets : std::vector<TFontCharset>{};
  if (std::find(charsets.begin(), charsets.end(), DEFAULT_CHARSET) == charsets.end())
    charsets.insert(charsets.begin(), DEFAULT_CHARSET);
  // Without the blocker, the rebuild would reach ScriptChosen and overwrite chosenCharset_ with
  // whatever this face happens to offer.
  const QSignalBlocker blocker(ui_->ScriptCombo);
  ui_->ScriptCombo->clear();
  int currentIndex = 0;
  for (TFontCharset charset : charsets) {
    const CharsetInfo* info = FindCharset(charset);
    if (info == nullptr) continue;
    // The count before the item is added is its index. The loop's position would not do, since
    // charsets without an entry are skipped. If nothing matches, the first script is selected.
    if (FindCharset(current) == info) currentIndex = ui_->ScriptCombo->count();
    ui_->ScriptCombo->addItem(QString::fromLatin1(info->ScriptName), static_cast<unsigned>(charset));
  }
  ui_->ScriptCombo->setCurrentIndex(currentIndex);
}

int TFontDialog::ChosenHeight(int points) const {
  // A strike is chosen by its exact pixel size: its point size, rounded,
  // would often name a neighbouring strike.
  if (const QListWidgetItem* item = ui_->SizeList->currentItem();
      item != nullptr && item->text() == PointsText(points) && item->data(StrikeRole).toInt() > 0)
    return -item->data(StrikeRole).toInt();
  // Reached when no listed row agrees with the points, as for a typed "012": the first strike that
  // rounds to them is taken.
  if (const FontFamilyInfo* family = CurrentFamily(); family != nullptr && !family->Scalable)
    for (int pixels : family->StrikePixelSizes)
      if (MulDiv(pixels, 72, TFont::PixelsPerInch) == points) return -pixels;
  TFont font;
  font.SetSize(points);
  return font.Height;
}

TFont TFontDialog::Choice(int heightPixels) const {
  // Starting from a copy keeps whatever the dialog does not offer, including strikeout, underline
  // and colour when fdEffects is off.
  TFont font = Font;
  const QString typed = ui_->FontEdit->text().trimmed();
  const QList<QListWidgetItem*> matches = ui_->FontList->findItems(typed, Qt::MatchFixedString);
  // The match ignores case, so a listed face gets the catalogue's spelling; a name not in the list
  // is kept as typed.
  font.Name = (matches.isEmpty() ? typed : matches.front()->text()).toStdString();
  font.Height = heightPixels;

  const int styleRow = ui_->StyleList->currentRow();
  const auto setStyle = [&font](TFontStyle style, bool on) { on ? font.Style.Include(style) : font.Style.Exclude(style); };
  setStyle(fsBold, styleRow == BoldRow || styleRow == BoldItalicRow);
  setStyle(fsItalic, styleRow == ItalicRow || styleRow == BoldItalicRow);
  if (Options.Contains(fdEffects)) {
    setStyle(fsStrikeOut, ui_->StrikeoutCheck->isChecked());
    setStyle(fsUnderline, ui_->UnderlineCheck->isChecked());
    font.Color = static_cast<TColor>(ui_->ColourCombo->currentData().toUInt());
  }
  if (ui_->ScriptCombo->currentIndex() >= 0) {
    const auto charset = static_cast<TFontCharset>(ui_->ScriptCombo->currentData().toUInt());
    // Western keeps the charset it opened with when that shares its code
    // page, so an ANSI_CHARSET font stays one.
    font.Charset = FindCharset(charset) == FindCharset(openingCharset_) ? openingCharset_ : charset;
  }
  return font;
}

void TFontDialog::ShowSample() {
  if (populating_) return;
  // This must come before the conversion below: it ensures that the size text is a number an int
  // can hold.
  if (const Refusal refusal = Refused(); !refusal.Reason.isEmpty()) {
    ui_->SampleView->SetNotice(refusal.Reason);
    return;
  }
  const TFont font = Choice(ChosenHeight(ui_->SizeEdit->text().trimmed().toInt()));
  if (CheckFont) {
    if (const QString problem = CheckFont(font); !problem.isEmpty()) {
      ui_->SampleView->SetNotice(problem);
      return;
    }
  }
  // The test is made after reduction to 16 bits, so a colour that becomes 0 there counts as black.
  if (ColorTo565(font.Color) != 0x0000) {
    ui_->SampleView->SetNotice(tr("Only pure black is ink: in this colour every glyph is captured empty."));
    return;
  }
  ui_->SampleView->SetSample(font, SampleText(font.Charset));
}

// Checks face, style and size in that order and returns the first failure, so the user is sent to
// one field at a time.
TFontDialog::Refusal TFontDialog::Refused() const {
  const QString name = ui_->FontEdit->text().trimmed();
  if (Options.Contains(fdForceFontExist) && !FontCatalog::IsInstalled(name.toStdString()))
    return {tr("There is no font with that name.\nChoose a font from the list of fonts."), ui_->FontEdit};
  if (ui_->StyleList->findItems(ui_->StyleEdit->text().trimmed(), Qt::MatchFixedString).isEmpty())
    return {tr("There is no style with that name.\nChoose a style from the list of styles."), ui_->StyleEdit};
  // 0, -3 and a number too long for any type are whole numbers too: they are
  // out of range, not malformed.
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  const QString typed = ui_->SizeEdit->text().trimmed();
  if (!wholeNumber.match(typed).hasMatch()) return {tr("Size must be a whole number of points."), ui_->SizeEdit};
  const bool limited = Options.Contains(fdLimitSize);
  // Unlimited, a size still needs a pixel height that an int holds.
  const qlonglong least = limited ? MinFontSize : 1;
  // Computed in 64 bits, because the product overflows an int. At 96 pixels per inch the limit is
  // 2147483647 * 72 / 96 = 1610612735 points.
  const qlonglong most = limited ? MaxFontSize : qlonglong{std::numeric_limits<int>::max()} * 72 / TFont::PixelsPerInch;
  bool fits = false;
  // A number too long for 64 bits clears fits, and so gets the range message.
  const qlonglong points = typed.toLongLong(&fits);
  if (!fits || points < least || points > most)
    return {tr("Size must be between %1 and %2 points.").arg(least).arg(most), ui_->SizeEdit};
  return {};
}

void TFontDialog::Refuse(const QString& message, QWidget* field) {
  QMessageBox::warning(this, windowTitle(), message);
  // Done after the message box has closed, so the focus lands in the field; selecting its text
  // lets the next keystroke replace it.
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

void TFontDialog::accept() {
  if (const Refusal refusal = Refused(); !refusal.Reason.isEmpty()) {
    Refuse(refusal.Reason, refusal.Field);
    // Returning without QDialog::accept is what keeps the dialog open.
    return;
  }
  Font = Choice(ChosenHeight(ui_->SizeEdit->text().trimmed().toInt()));
  QDialog::accept();
}
