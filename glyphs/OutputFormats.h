// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "EnumSet.h"
#include "FontContainer.h"
#include "FontImage.h"
#include "FormatInput.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The formats a captured table is written in: the one list that tarnby-dump's
// --format, its help and its refusals, the window's export and the benchmarks
// read. A format is a unit of its own with one entry that encodes a table, and
// one row here.

// The choices besides the font that a format may take; the command line
// refuses one a format does not take, and the window does not offer it.
enum class FormatOption : std::uint8_t {
  Layout,     // --layout: the order of the records' bytes
  TightCell,  // --cell tight: a cell as wide as the glyphs
  Widths,     // --widths: an array of the advances beside the glyphs
  Name,       // --name: what the file declares
  CodeRange,  // --codes: the file holds the codes from the lowest chosen to the highest
  CodeSubset,  // --codes: the file holds only the codes chosen
  Depth,      // --bpp: the bits per pixel, grey of 2, 4 or 8 bits as well as one
  Compress,   // --compress: bitmaps in the format's own compressed form
};
using FormatOptions = TSet<FormatOption>;

struct FormatSpec {
  std::string_view Name;       // as --format spells it: "bin"
  std::string_view Label;      // as the window lists it and its log names it: "Headerless file"
  std::string_view Extension;  // of its files, with the dot: ".bin"
  bool Binary;                 // bytes for a program, never written to a terminal (else text)
  FormatOptions Takes;
  std::string_view Help;    // what it is, for --help: "headerless binary"
  std::string_view Remedy;  // what may help when it refuses a table, in the command line's words
  // The file's bytes and its --info lines, or why the format cannot hold the table.
  ContainerOutcome (*Encode)(const FormatInput& input);
  // For a format that takes a name: what its file declares from it and uses
  // itself, which ArrayNameFault checks the name against.
  CFileNames Names{};
  // Whether it crops every glyph to its ink, so that a capture for it alone
  // may keep only the ink boxes (FontImage::InkStarts); the others need
  // whole cells.
  bool Crops = false;
  // The bits per pixel its files hold: those of PixelDepths from the lowest,
  // which is what it is written in unless another is chosen, to the highest.
  int LowestDepth = 1;
  int HighestDepth = 1;

  [[nodiscard]] constexpr bool Has(FormatOption option) const { return Takes.Contains(option); }
  [[nodiscard]] constexpr bool HoldsDepth(int depth) const {
    return IsPixelDepth(depth) && depth >= LowestDepth && depth <= HighestDepth;
  }
};

// In the order --help and the window list them; the first is the default.
[[nodiscard]] std::span<const FormatSpec> OutputFormats();
[[nodiscard]] const FormatSpec& DefaultFormat();
// nullptr for a name that is none of OutputFormats().
[[nodiscard]] const FormatSpec* FindFormat(std::string_view name);
// Every format's name, as a list for a message: "bin, c, bdf, psf, psf1 or gfx".
[[nodiscard]] std::string FormatNames();
// The same of the formats that take `option`, or any of `options`: "c or gfx".
[[nodiscard]] std::string FormatNames(FormatOption option);
[[nodiscard]] std::string FormatNames(FormatOptions options);
// The same of the formats that take --bpp and hold pixels of `depth` bits: "bin or c".
[[nodiscard]] std::string FormatNamesHolding(int depth);
// The bits per pixel a format holds, as a list for a message: "1, 2, 4 or 8".
[[nodiscard]] std::string DepthNames(const FormatSpec& format);
