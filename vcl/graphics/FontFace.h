// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct FT_FaceRec_;

// One face opened straight from a font file's bytes and drawn as it is: no
// fontconfig matching, and no place in the process-wide face cache, so it goes
// with its last user. It exists so that a capture can be made of exactly the
// given bytes, many times over without anything accumulating, as the capture's
// fuzz target and the tests of damaged faces need. The window and the command
// line name their fonts and resolve them instead.
class FontFace {
public:
  // Copies the bytes, which FreeType reads from for the face's life. Throws
  // EFontError when FreeType does not take them as a face.
  [[nodiscard]] static std::shared_ptr<FontFace> FromBytes(std::span<const std::uint8_t> bytes, int index = 0);

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  [[nodiscard]] FT_FaceRec_* Handle() const { return face_; }

private:
  FontFace() = default;

  std::vector<std::uint8_t> bytes_;
  FT_FaceRec_* face_ = nullptr;
};
