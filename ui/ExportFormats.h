// SPDX-License-Identifier: MIT
#pragma once

#include "Capture.h"
#include "FontImage.h"
#include "GlyphView.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the export dialog chose. Layout indexes Layouts(); the layout, the
// tight cell and the width table count only where the format has them.
struct ExportChoice {
  int Format = 0;
  int Layout = 0;
  bool TightCell = false;
  bool WidthTable = false;
};

// A format's bytes, or why it cannot hold this table.
struct ExportOutcome {
  std::vector<std::uint8_t> Bytes;
  std::string Error;  // empty when Bytes is the file
};

// One format the window exports: the dialog lists them in this order, and
// each writes the bytes tarnby-dump writes for the same choice.
struct ExportFormat {
  const char* Name;       // as the dialog and the log name it
  const char* Extension;  // the file name the save dialog suggests ends so
  bool HasLayout;         // written in any of Layouts()
  bool HasTightCell;
  bool HasWidthTable;
  ExportOutcome (*Encode)(const FontImage& image, const CapturedFont& font, const ExportChoice& choice);
};

[[nodiscard]] std::span<const ExportFormat> ExportFormats();
