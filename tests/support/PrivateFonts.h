// SPDX-License-Identifier: MIT
#pragma once

#include "TempDir.h"

#include <cstddef>
#include <filesystem>
#include <string>

#include <fontconfig/fontconfig.h>

// Test faces made from installed ones, and a font folder to install them in.

// Liberation Mono's bytes with its family renamed in the name table, in the
// one-byte and the UTF-16 records. The new name has the old one's 15
// characters, so no offset in the file moves.
[[nodiscard]] std::string RenamedLiberationMono(const std::string& family);

// Where a table lies in an sfnt file.
struct SfntTable {
  std::size_t Record = 0;  // its entry in the table directory
  std::size_t Offset = 0;
  std::size_t Length = 0;
};
// False when the file has no table of that tag.
[[nodiscard]] bool FindTable(const std::string& font, const char (&tag)[5], SfntTable& table);

// A font folder of the test's own. Install makes the tests' fontconfig
// configuration plus this folder the current one, for as long as the object
// lives, so the catalogue, the font dialog and the capture see the folder's
// files as installed faces. Files go in before Install, as a user drops them
// into a font folder before starting the program. `rules` are more elements
// of a fontconfig file (<match>, <alias>), read after the folder.
class PrivateFontFolder {
public:
  PrivateFontFolder() = default;
  ~PrivateFontFolder();
  PrivateFontFolder(const PrivateFontFolder&) = delete;
  PrivateFontFolder& operator=(const PrivateFontFolder&) = delete;

  [[nodiscard]] bool Add(const std::string& fileName, const std::string& bytes) const;
  [[nodiscard]] bool Link(const std::string& fileName, const std::filesystem::path& target) const;
  [[nodiscard]] bool Install(const std::string& rules = {});

  [[nodiscard]] const std::filesystem::path& Path() const { return dir_.Path(); }

private:
  TempDir dir_;
  FcConfig* previous_ = nullptr;
  FcConfig* own_ = nullptr;
};
