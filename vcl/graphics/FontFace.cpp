// SPDX-License-Identifier: MIT
#include "FontFace.h"

#include "FreeType.h"
#include "Graphics.h"

// Opens a FreeType face over the object's own bytes; face_ is set only on success, so after a
// throw the destructor has nothing to release.
std::shared_ptr<FontFace> FontFace::FromBytes(std::span<const std::uint8_t> bytes, int index) {
  std::shared_ptr<FontFace> face(new FontFace);
  face->bytes_.assign(bytes.begin(), bytes.end());
  FT_Face handle = nullptr;
  if (face->bytes_.empty() ||
      FT_New_Memory_Face(FreeTypeLibrary(), face->bytes_.data(), static_cast<FT_Long>(face->bytes_.size()), index,
                         &handle) != 0)
    throw EFontError("The font file's bytes are not a face that can be opened");
  face->face_ = handle;
  return face;
}

// This body runs before bytes_ is destroyed, so FreeType closes the face while its memory still
// exists.
FontFace::~FontFace() {
  // At process exit FT_Done_FreeType may have released the face already.
  if (face_ != nullptr && FreeTypeAlive()) FT_Done_Face(face_);
}
