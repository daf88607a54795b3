// SPDX-License-Identifier: MIT
#pragma once

#include "Characters.h"
#include "CodePage.h"
#include "FontImage.h"
#include "Glyphs.h"
#include "ResolvedFace.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What the container writers (BDF, PSF, GFX) share: the description of the
// face and choice behind a table, each code's glyph cropped to its ink, the
// Unicode value each code stands for, and the outcome they return.

// The face and the choice that a container names.
struct FaceDescription {
  std::string Family;     // "DejaVu Sans Mono"
  std::string StyleName;  // the face's own, "Bold Oblique"
  bool Bold = false;      // drawn bold, by the face or made up
  bool Italic = false;    // drawn slanted, by the face or made up
  bool Oblique = false;   // the slant is made up, or the face calls itself oblique
  int PointSize = 0;      // as chosen; 0 when the size was chosen in pixels
  int PixelSize = 0;      // the em drawn, in pixels
  CodePage Encoding;      // what each code names
  std::string EncodingName;  // as it was chosen: "western", "CP866"
  // The face's notice from its name table, which most font licences want a
  // derived font to keep; empty where the face gives none.
  std::string Copyright;
  std::string License;
};

// The description of a drawn face: its names, its styles as drawn (made up
// or its own), the point size chosen, the code page drawn through and the
// face's notice.
[[nodiscard]] FaceDescription DescribeFace(const ResolvedFace& face, int pointSize, const CodePage& encoding,
                                           std::string encodingName);

// The size as the C and GFX sources' comments state it: "12 pt, 16 px em at
// 96 dpi", or "13 px em" for a size chosen in pixels.
[[nodiscard]] std::string SizeText(int pointSize, int pixelSize);

// A code's Unicode value in a container: the code page's character. Codes
// 0..31 (drawn as spaces; with the PC's pictures only code 0), codes the code
// page leaves undefined (all of them with the symbol charset) and a character
// a lower code already names take U+F700 + code in the Private Use Area
// instead, so no glyph claims a character it does not show; NoCodePoint where
// a real character holds even that.
inline constexpr char32_t FallbackCodePoints = 0xF700;
inline constexpr char32_t NoCodePoint = 0xFFFFFFFF;
[[nodiscard]] std::array<char32_t, GlyphCount> ContainerCodePoints(const CodePage& codePage);

// One glyph as the containers store it: its advance and the box its ink fills
// in the cell.
struct ContainerGlyph {
  int Advance = 0;
  InkBox Ink;
};

// The image checked for the writers: a cell, a baseline and an origin column
// (the ink shift) inside it, an advance of at most MaxContainerAdvance either
// way for every glyph (a damaged face may draw backwards), an ink box inside
// the cell and, for a set, ascending Unicode characters, one a glyph. The box
// is the metrics' own, the smallest that holds the glyph's ink as the capture
// measured it, so the pixels are not scanned again. The image may be cropped
// (FontImage::InkStarts). False with the reason otherwise.
inline constexpr int MaxContainerAdvance = 32767;
[[nodiscard]] bool ContainerGlyphs(const FontImage& image, std::vector<ContainerGlyph>& glyphs, std::string& error);

// The Unicode value of each glyph in a container: a set's own characters, or
// for the codes of a code page ContainerCodePoints.
[[nodiscard]] std::vector<char32_t> GlyphCodePoints(const FontImage& image, const CodePage& codePage);

// How messages and comments name a glyph: "code 0x41", or in a set "U+0410".
[[nodiscard]] std::string GlyphName(const FontImage& image, int glyph);
// A record's label in a C comment: "0x41 'A'" for a code, "U+0410 'А'" in a
// set, the character left out where it would not print.
[[nodiscard]] std::string GlyphLabel(const FontImage& image, const CodePage& codePage, int glyph);

// A glyph of the image and the character it stands for.
struct CharacterGlyph {
  char32_t CodePoint = 0;
  int Glyph = 0;  // its index in the image
};

// The image's glyphs that stand for a character, in ascending order of it: a
// set's own characters, or each code's from ContainerCodePoints (a code with
// none is left out, and so is one that `codes` leaves out). False with the
// reason when a set's characters are not ascending Unicode scalar values, one
// for each glyph.
using CodeSet = std::bitset<GlyphCount>;
[[nodiscard]] bool CharacterGlyphs(const FontImage& image, const CodePage& codePage,
                                   std::vector<CharacterGlyph>& glyphs, std::string& error,
                                   const CodeSet& codes = CodeSet().set());

// "U+0041 'A'": a glyph's character for a comment, with the character itself
// where it prints (the code page's own for its codes).
[[nodiscard]] std::string CharacterLabel(const FontImage& image, const CodePage& codePage, const CharacterGlyph& glyph);

// What --info says of the characters: "Unicode from western, 37 codes at
// U+F700 + code", or "Unicode, a set of 96 characters".
[[nodiscard]] std::string CharactersInfo(const FontImage& image, const FaceDescription& face,
                                         std::span<const CharacterGlyph> glyphs);

// A glyph's ink box from its origin, as the formats that crop glyphs place
// them: its left edge right of the origin, its bottom edge above the baseline.
struct OriginBox {
  int Width = 0, Height = 0, Left = 0, Bottom = 0;
};
[[nodiscard]] OriginBox BoxFromOrigin(const FontImage& image, const InkBox& ink);

// The pixels of a glyph's ink box, row after row, into `pixels`, whether the
// image is cropped or not.
void CopyInk(const FontImage& image, int glyph, std::vector<std::uint8_t>& pixels);

// `count` pixels (1 = ink) packed into bytes, most significant bit first, the
// last byte padded with zeros; returns the bytes written.
std::size_t PackPixels(const std::uint8_t* pixels, int count, std::uint8_t* out);

// What a writer made: the file's bytes, or the reason it could not, what
// --info tells about the file, as (label, value) lines, and what a reader the
// file is meant for would refuse though the format holds it, each a sentence
// without its full stop, for the user to see beside the file.
struct ContainerOutcome {
  std::vector<std::uint8_t> Bytes;
  std::string Error;  // empty when the bytes are the file
  std::vector<std::pair<std::string, std::string>> Info;
  std::vector<std::string> Warnings;
  [[nodiscard]] bool Ok() const { return Error.empty(); }
};
