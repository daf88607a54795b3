// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Damaged and unusual faces made from the test fonts: an SFNT (TrueType or
// OpenType) file's tables found by tag, patched in place or replaced whole.
// FreeType does not check table checksums, so none is recomputed.

using FaceBytes = std::vector<std::uint8_t>;

// The table's bytes inside `face`; empty when it has no such table.
[[nodiscard]] std::span<std::uint8_t> SfntTable(FaceBytes& face, std::string_view tag);

// `face` with the table replaced by `table`, placed at the end of the file.
[[nodiscard]] FaceBytes WithSfntTable(FaceBytes face, std::string_view tag, std::span<const std::uint8_t> table);

// Big-endian 16-bit fields, as SFNT tables store them.
void PutSfnt16(std::span<std::uint8_t> table, std::size_t at, int value);
[[nodiscard]] int GetSfnt16(std::span<const std::uint8_t> table, std::size_t at);

// A cmap of one format 4 subtable for Microsoft's symbol encoding (platform
// 3, encoding 0): U+F000 + byte for each byte of `glyphs` (glyph ids, from
// byte 0 up), as symbol faces map their pictures.
[[nodiscard]] FaceBytes SymbolCmap(std::span<const std::uint16_t> glyphs);

// `face` with a symbol map as its only character map, U+F000 + b naming the
// glyph its Unicode map gives U+0000 + b (so byte b draws Latin-1's
// character); empty when FreeType cannot read the face.
[[nodiscard]] FaceBytes WithOnlyASymbolMap(FaceBytes face);
