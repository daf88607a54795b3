// SPDX-License-Identifier: MIT
#include "Outputs.h"

#include "Quoting.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file by device and inode, links followed; a path that names no file yet
// by the absolute path it would be created at.
struct Identity {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Terminal = false;  // a character device: /dev/null, a terminal
  std::string Where;
};

Identity IdentityOf(const struct stat& st) {
  Identity identity;
  identity.Exists = true;
  identity.Device = st.st_dev;
  identity.Inode = st.st_ino;
  identity.Terminal = S_ISCHR(st.st_mode);
  return identity;
}

Identity IdentityOf(const std::string& path) {
  struct stat st {};
  const bool found = path == "-" ? fstat(STDIN_FILENO, &st) == 0 : stat(path.c_str(), &st) == 0;
  if (found) return IdentityOf(st);
  Identity identity;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::filesystem::path where = std::filesystem::weakly_canonical(absolute, error);
  identity.Where = (error ? absolute : where).lexically_normal().string();
  return identity;
}

// An open descriptor's file; a closed one is no file and clashes with none.
Identity DescriptorIdentity(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? IdentityOf(st) : Identity();
}

// Character devices take any number of writers and lose nothing by it.
bool Same(const Identity& a, const Identity& b) {
  if (a.Exists != b.Exists) return false;
  if (a.Exists) return a.Device == b.Device && a.Inode == b.Inode && !a.Terminal;
  return !a.Where.empty() && a.Where == b.Where;
}

struct Output {
  std::string Name;  // as messages give it
  Identity Id;
};

}  // namespace

std::string SameFileFault(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                          int standardOutput) {
  std::vector<Identity> read;
  for (const std::string& path : inputs) read.push_back(IdentityOf(path));
  std::vector<Output> written;
  if (standardOutput >= 0) written.push_back({"standard output", DescriptorIdentity(standardOutput)});
  for (const std::string& path : outputs) written.push_back({Quoted(path), IdentityOf(path)});

  for (std::size_t i = 0; i < written.size(); ++i) {
    const Output& output = written[i];
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (!output.Id.Exists || !Same(output.Id, read[k])) continue;
      const std::string input = inputs[k] == "-" ? "the input on standard input" : "the input " + Quoted(inputs[k]);
      return output.Name + " is " + input + "; it would be overwritten";
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (Same(output.Id, written[k].Id))
        return output.Name + " and " + written[k].Name + " are the same file; each output needs its own";
    }
  }
  return {};
}
