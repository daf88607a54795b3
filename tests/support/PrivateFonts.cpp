#include "PrivateFonts.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int Replace(std::string& bytes, const std::string& from, const std::string& to) {
  int n = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()), ++n)
    bytes.replace(at, from.size(), to);
  return n;
}

std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> AsBytes(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

std::string RenamedLiberationMono(const std::string& family) {
  const std::string from = "Liberation Mono";
  std::string bytes = ReadWholeFile(kLiberationMono);
  if (bytes.empty() || family.size() != from.size()) return {};
  if (Replace(bytes, from, family) + Replace(bytes, Utf16(from), Utf16(family)) == 0) return {};
  return bytes;
}

bool FindTable(const std::string& font, const char (&tag)[5], SfntTable& table) {
  if (font.size() < 12) return false;
  const std::size_t count = static_cast<std::uint8_t>(font[4]) << 8 | static_cast<std::uint8_t>(font[5]);
  for (std::size_t i = 0; i < count && 12 + 16 * (i + 1) <= font.size(); ++i) {
    const std::size_t record = 12 + 16 * i;
    if (font.compare(record, 4, tag) != 0) continue;
    table = {record, BigEndian32(font, record + 8), BigEndian32(font, record + 12)};
    return true;
  }
  return false;
}

PrivateFontFolder::PrivateFontFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarnby-fonts-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

PrivateFontFolder::~PrivateFontFolder() {
  // Its cache would be left behind in the tests' cache folder, one per run.
  if (own_ != nullptr) FcDirCacheUnlink(reinterpret_cast<const FcChar8*>(dir_.c_str()), own_);
  if (previous_ != nullptr) {
    FcConfigSetCurrent(previous_);
    FcConfigDestroy(previous_);
  }
  if (own_ != nullptr) FcConfigDestroy(own_);
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool PrivateFontFolder::Add(const std::string& fileName, const std::string& bytes) const {
  std::ofstream out(dir_ / fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !dir_.empty() && out.good();
}

bool PrivateFontFolder::Link(const std::string& fileName, const fs::path& target) const {
  std::error_code error;
  fs::create_symlink(target, dir_ / fileName, error);
  return !dir_.empty() && !error;
}

bool PrivateFontFolder::Install() {
  if (dir_.empty() || previous_ != nullptr || FcInit() != FcTrue) return false;
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return false;
  // The tests' own configuration (FONTCONFIG_FILE), then this folder, as a
  // <dir> like any other font folder.
  const std::string folder = "<fontconfig><dir>" + dir_.string() + "</dir></fontconfig>";
  const bool built = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue &&
                     FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(folder.c_str()), FcTrue) ==
                         FcTrue &&
                     FcConfigBuildFonts(config) == FcTrue;
  FcConfig* current = built ? FcConfigGetCurrent() : nullptr;
  if (current == nullptr || FcConfigReference(current) == nullptr) {
    FcConfigDestroy(config);
    return false;
  }
  previous_ = current;
  own_ = config;  // the current configuration, which holds this reference
  return FcConfigSetCurrent(config) == FcTrue;
}
