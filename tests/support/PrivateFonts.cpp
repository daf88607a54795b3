// SPDX-License-Identifier: MIT
#include "PrivateFonts.h"

#include "FileBytes.h"
#include "TestFonts.h"

#include <cstdint>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Makes renamed test fonts, finds tables in font files, and swaps a private fontconfig
// configuration in and out. RenamedLiberationMono replaces the family name in the raw bytes, and
// FindTable walks the table directory. PrivateFontFolder collects files through Add and Link;
// Install then builds a configuration that includes the folder and makes it current, and the
// destructor puts the previous one back. The two configuration pointers are set only once the new
// configuration is built.
int Replace(std::string& bytes, const std::string& from, const std::string& to) {
  int n = 0;
  // The search resumes after the inserted text, so a replacement that contains the old name cannot
  // loop.
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()), ++n)
    bytes.replace(at, from.size(), to);
  return n;
}

// Big-endian, high byte first: "A" becomes 00 41. This holds for ASCII only.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast keeps bytes above 0x7F from being sign-extended into the value.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

std::string RenamedLiberationMono(const std::string& family) {
  const std::string from = "Liberation Mono";
  std::string bytes = ReadWholeFile(LiberationMonoFile);
  if (bytes.empty() || family.size() != from.size()) return {};
  // Both encodings are replaced before the sum is tested; finding neither counts as failure.
  if (Replace(bytes, from, family) + Replace(bytes, Utf16(from), Utf16(family)) == 0) return {};
  return bytes;
}

bool FindTable(const std::string& font, const char (&tag)[5], SfntTable& table) {
  if (font.size() < 12) return false;
  const std::size_t count = static_cast<std::uint8_t>(font[4]) << 8 | static_cast<std::uint8_t>(font[5]);
  // The second condition stops at a directory cut short: a file of 44 bytes has room for two
  // records, whatever its count says.
  for (std::size_t i = 0; i < count && 12 + 16 * (i + 1) <= font.size(); ++i) {
    const std::size_t record = 12 + 16 * i;
    if (font.compare(record, 4, tag) != 0) continue;
    table = {record, BigEndian32(font, record + 8), BigEndian32(font, record + 12)};
    return true;
  }
  return false;
}

PrivateFontFolder::~PrivateFontFolder() {
  // Its cache would be left behind in the tests' cache folder, one per run.
  if (own_ != nullptr) FcDirCacheUnlink(reinterpret_cast<const FcChar8*>(Path().c_str()), own_);
  // The previous configuration becomes current before own_ is released; the destroy call then
  // drops the reference taken in Install.
  if (previous_ != nullptr) {
    FcConfigSetCurrent(previous_);
    FcConfigDestroy(previous_);
  }
  if (own_ != nullptr) FcConfigDestroy(own_);
}

bool PrivateFontFolder::Add(const std::string& fileName, const std::string& bytes) const {
  return WriteWholeFile(Path() / fileName, bytes);
}

bool PrivateFontFolder::Link(const std::string& fileName, const fs::path& target) const {
  std::error_code error;
  fs::create_symlink(target, Path() / fileName, error);
  return !error;
}

bool PrivateFontFolder::Install(const std::string& rules) {
  // An object installs once; a second call returns false and leaves the first configuration in
  // place.
  if (previous_ != nullptr || FcInit() != FcTrue) return false;
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return false;
  // The tests' own configuration (FONTCONFIG_FILE), then this folder, as a
  // <dir> like any other font folder, and the rules after both.
  const std::string folder = "<fontconfig><dir>" + Path().string() + "</dir>" + rules + "</fontconfig>";
  const bool built = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue &&
                     FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(folder.c_str()), FcTrue) ==
                         FcTrue &&
                     FcConfigBuildFonts(config) == FcTrue;
  FcConfig* current = built ? FcConfigGetCurrent() : nullptr;
  // Setting a new current configuration releases the old one, so a reference is taken to keep it
  // alive for the destructor.
  if (current == nullptr || FcConfigReference(current) == nullptr) {
    FcConfigDestroy(config);
    return false;
  }
  previous_ = current;
  own_ = config;  // the current configuration, which holds this reference
  return FcConfigSetCurrent(config) == FcTrue;
}
