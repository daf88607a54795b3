// SPDX-License-Identifier: MIT
#pragma once

#include "EnumSet.h"
#include "FontCatalog.h"
#include "Graphics.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFontDialog;
}

enum class TFontDialogOption { fdEffects, fdForceFontExist, fdLimitSize };
using enum TFontDialogOption;
using TFontDialogOptions = TSet<TFontDialogOption>;

// The 16 standard colours the Colour list offers, in its order.
struct NamedColor {
  const char* Name;
  TColor Color;
};
[[nodiscard]] const std::vector<NamedColor>& StandardColors();

// Scalable faces offer these sizes, in points, within the limits.
[[nodiscard]] const std::vector<int>& StandardFontSizes();

// The font dialog: face, style, size, effects and script, chosen from the same
// catalogue the capture renders from, and shown in a sample the capture would
// draw. Our own rather than Qt's, which can neither limit sizes nor offer a
// colour, and which lists only the first strike of a bitmap font.
class TFontDialog : public QDialog {
  Q_OBJECT

public:
  explicit TFontDialog(QWidget* parent = nullptr);
  ~TFontDialog() override;

  TFont Font;
  TFontDialogOptions Options{fdEffects};
  int MinFontSize = 0;
  int MaxFontSize = 0;

  // Asked about the font the sample would show; a non-empty answer says why
  // the owner cannot use that font, and the sample shows it instead.
  std::function<QString(const TFont&)> CheckFont;

  // Shows the dialog modally on Font; Font takes the choice only when the
  // user confirms. Returns whether they did.
  [[nodiscard]] bool Execute();

  // Fills the controls from Font, Options and the limits, as Execute does.
  void Populate();

  // Confirms: refuses what the options forbid, with a message, and stays
  // open; otherwise stores the choice in Font and closes.
  void accept() override;

private:
  void FontEdited(const QString& text);
  void FontRowChanged(int row);
  void StyleEdited(const QString& text);
  void StyleRowChanged(int row);
  void ScriptChosen(int index);
  void SizeEdited(const QString& text);
  void SizeRowChanged(int row);
  void ShowFamily(const FontFamilyInfo* family);
  void ShowSample();
  [[nodiscard]] const FontFamilyInfo* CurrentFamily() const;
  [[nodiscard]] TFont Choice(int heightPixels) const;
  [[nodiscard]] int ChosenHeight(int points) const;
  // Why the entries cannot be confirmed, and the field to correct; an empty
  // reason when they can.
  struct Refusal {
    QString Reason;
    QWidget* Field = nullptr;
  };
  [[nodiscard]] Refusal Refused() const;
  void Refuse(const QString& message, QWidget* field);

  std::unique_ptr<Ui::TFontDialog> ui_;
  std::vector<FontFamilyInfo> families_;
  TFontCharset openingCharset_ = DEFAULT_CHARSET;
  // The script last chosen, kept while a face without it is on show.
  TFontCharset chosenCharset_ = DEFAULT_CHARSET;
  bool populating_ = false;
};
