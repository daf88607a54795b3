// SPDX-License-Identifier: MIT
#pragma once

#include "Capture.h"
#include "CharacterSet.h"
#include "CodePage.h"
#include "FormatInput.h"
#include "Graphics.h"
#include "Layout.h"
#include "OutputFormats.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of tarnby-dump, parsed into one description of the run.

inline constexpr char ProgramName[] = "tarnby-dump";
inline constexpr char PackageName[] = "Tarnby";

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // a capture or a write failed
inline constexpr int ExitUsage = 2;    // the command line asks for something impossible

inline constexpr int DefaultPointSize = 8;
inline constexpr int MaxPreviewScale = 16;
inline constexpr int DefaultPreviewScale = 2;
// A preview sheet's largest side in pixels: 72 x 72 cells fit up to scale 14.
inline constexpr int MaxPreviewSide = 16384;
// A cell read back is at most what a capture makes: the render surface's side.
inline constexpr int MaxCellSide = SurfaceSize;

enum class RunMode {
  Dump,       // capture a font, then write what was asked
  View,       // read a font file back
  ListFonts,
  Help,
  Version,
};

struct DumpOptions {
  RunMode Mode = RunMode::Dump;

  std::string Font;  // a family name or a font file; empty for the start-up font
  int PointSize = DefaultPointSize;
  int PixelSize = 0;  // --pixels: an em of this many pixels in place of PointSize; 0 for none
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  std::string ScriptKey = "western";
  // --encoding: any single-byte character set iconv knows, in place of the script's.
  std::optional<CodePage> Encoding;
  std::string EncodingName;
  bool PcGraphics = false;  // codes 0x01..0x1F and 0x7F are the IBM PC's pictures

  // A set of Unicode characters in place of the 256 codes: those --chars
  // names, every one the face maps (--chars all), and those of the texts of
  // --chars-from ("-" is standard input), read when the run starts.
  bool CharacterSetGiven = false;
  CharacterSet Characters;
  bool AllCharacters = false;
  std::vector<std::string> CharacterFiles;
  bool RequireCharacters = false;  // a character the face lacks fails the run

  std::string Output;  // the font file; "-" is standard output, empty for none
  const FormatSpec* Format = &DefaultFormat();  // a row of OutputFormats()
  std::string ArrayName;  // empty: derived from the face and the cell
  FontLayout Layout = FontLayout::Strips;  // of the file written, or of the file read back
  bool TightCell = false;  // --cell tight: as wide as the glyphs, not the em
  bool Widths = false;     // the C source also gives each code's advance
  // --bpp: bits per pixel of the capture, or of the file read back; without
  // it, the lowest the format holds. Grey (2, 4, 8) chooses a layout that
  // takes it unless --layout is given.
  int Depth = 1;
  bool Compress = false;  // --compress: the LVGL font's bitmaps compressed

  std::string Preview;  // PNG path, empty for none
  int Scale = DefaultPreviewScale;
  bool Show = false;
  CodeSet Codes = CodeSet().set();
  bool Info = false;

  std::string ViewFile;  // "-" is standard input
  int CellWidth = 0;
  int CellHeight = 0;
};

struct ParseOutcome {
  DumpOptions Options;
  std::string Error;  // one line, empty when the command line is usable

  [[nodiscard]] bool Ok() const { return Error.empty(); }
};

// Parses the arguments after the program name, GNU style: long options may be
// abbreviated to a unique prefix and take "--opt=value" or "--opt value";
// short options take "-sVALUE" or "-s VALUE"; "--" ends the options.
// Runs getopt_long, whose state is global: one parse at a time.
[[nodiscard]] ParseOutcome ParseOptions(std::span<const std::string_view> args);

// "65", "0x41-0x5A", "0x30-0x39,0x41": codes 0..255, decimal or 0x hex.
[[nodiscard]] bool ParseCodes(std::string_view text, CodeSet& codes);
// --pixels: the em's smallest and largest size in pixels.
inline constexpr int MinPixelSize = 4;
inline constexpr int MaxPixelSize = SurfaceSize;

// "16x16": W a positive multiple of 8, H positive, both at most MaxCellSide (72).
// ("tight", the capture's narrow cell, is an option of its own.)
[[nodiscard]] bool ParseCell(std::string_view text, int& width, int& height);

// The --script names: "western, central-european, ...".
[[nodiscard]] std::string ScriptKeys();
