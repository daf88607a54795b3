// SPDX-License-Identifier: MIT
// Arbitrary names, styles, sizes and scripts through the font catalogue, which
// the font dialog and tarnby-dump ask about every name typed. Whatever the
// name: IsInstalled agrees with a case-insensitive search of Families();
// ClosestNames gives installed names only, each once, the name itself first
// when it is installed; Resolve gives a face file that opens for reading with
// a positive em, or refuses with EFontError.
#include "AsciiText.h"
#include "CodePage.h"
#include "FontCatalog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fault(const std::string& what, const std::string& name) {
  std::fprintf(stderr, "catalogue, name of %zu bytes: %s\n", name.size(), what.c_str());
  std::abort();
}

// The installed families, listed once: nothing the fuzzer does installs one.
const std::vector<FontFamilyInfo>& Installed() {
  static const std::vector<FontFamilyInfo> families = FontCatalog::Families();
  return families;
}

bool Listed(const std::string& name) {
  const std::string wanted = AsciiLower(name);
  return std::ranges::any_of(Installed(), [&](const FontFamilyInfo& f) { return AsciiLower(f.Family) == wanted; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TFont font;
  font.Name.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string& name = font.Name;
  // The style bits, then a size in points or pixels as the dialog and the
  // command line give it, then a script.
  font.Style = {};
  if ((data[0] & 1) != 0) font.Style.Include(fsBold);
  if ((data[0] & 2) != 0) font.Style.Include(fsItalic);
  const int size8 = 1 + data[1] % 72;
  if ((data[0] & 4) != 0)
    font.Height = -size8;
  else
    font.SetSize(6 + data[1] % 43);
  const std::span<const CharsetInfo> charsets = KnownCharsets();
  font.Charset = charsets[(data[0] >> 3) % charsets.size()].Charset;

  const bool installed = FontCatalog::IsInstalled(name);
  if (installed != Listed(name)) Fault(installed ? "installed but not listed" : "listed but not installed", name);

  const std::vector<std::string> closest = FontCatalog::ClosestNames(name, 3);
  if (closest.size() > 3 || (closest.size() < 3 && closest.size() < Installed().size()))
    Fault("not as many closest names as asked for", name);
  std::set<std::string> seen;
  for (const std::string& candidate : closest) {
    if (!std::ranges::any_of(Installed(), [&](const FontFamilyInfo& f) { return f.Family == candidate; }))
      Fault("a closest name that is not installed", name);
    if (!seen.insert(candidate).second) Fault("a closest name twice", name);
  }
  if (installed && (closest.empty() || AsciiLower(closest.front()) != AsciiLower(name)))
    Fault("an installed name is not its own closest", name);

  try {
    const ResolvedFace face = FontCatalog::Resolve(font);
    if (face.PixelSize <= 0) Fault("a face resolved to an em of no pixels", name);
    const int fd = open(face.File.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fault("a face file that does not open: " + face.File, name);
    close(fd);
  } catch (const EFontError&) {
  }
  return 0;
}
