// SPDX-License-Identifier: MIT
#pragma once

#include "ExportChoice.h"
#include "FontDialog.h"
#include "GlyphView.h"
#include "SafeFile.h"
#include "SaveDialog.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TForm1;
}
class QCloseEvent;
class QString;
class TAboutBox;

inline constexpr char ApplicationTitle[] = "Tarnby: Font Data Dumper";

// The working directory at start-up, zero-terminated; empty when it did not
// fit. Every save dialog opens here.
inline constexpr int StartDirectorySize = 260;
extern char StartDirectory[StartDirectorySize];

// The main window: the menu, the activity log Memo1 and the two dialogs.
class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  // Creating the window runs FormCreate, so it opens with a capture done.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  TFontDialog Font1;
  TSaveDialog Save1;

  // The box About... shows; the program entry creates it after this window.
  void UseAboutBox(TAboutBox& aboutBox) { aboutBox_ = &aboutBox; }

  void FormCreate();
  void LoadFontData();
  void Selectafonttodump1Click();
  void Savecurrentfonttoafile1Click();
  void Export1Click();
  void Exit1Click();
  void About1Click();
  void Glyphtable1Click();

protected:
  // Closing the main window, by any means, ends the program.
  void closeEvent(QCloseEvent* event) override;

private:
  void ApplyFontDialogLimits();
  void Log(const QString& line);
  // Keeps the glyph table window on the table the capture left.
  void ShowCapture(const CaptureOutcome& outcome);
  void ShowSaveFailure(SaveStatus status);

  std::unique_ptr<Ui::TForm1> ui_;
  TAboutBox* aboutBox_ = nullptr;
  TGlyphView* glyphView_ = nullptr;  // made on first use; a child of this window
  CapturedFont captured_;
  ExportChoice exportChoice_;  // the export dialog opens on the last one
  ExportedGlyphs lastExport_;  // what the glyph table window can show beside the table
};
