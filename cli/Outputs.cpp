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

Identity IdentityOf(const std::string& path) {
  Identity identity;
  struct stat st {};
  const bool found = path == "-" ? fstat(STDIN_FILENO, &st) == 0 : stat(path.c_str(), &st) == 0;
  if (found) {
    identity.Exists = true;
    identity.Device = st.st_dev;
    identity.Inode = st.st_ino;
    identity.Terminal = S_ISCHR(st.st_mode);
    return identity;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::filesystem::path where = std::filesystem::weakly_canonical(absolute, error);
  identity.Where = (error ? absolute : where).lexically_normal().string();
  return identity;
}

// Character devices take any number of writers and lose nothing by it.
bool Same(const Identity& a, const Identity& b) {
  if (a.Exists != b.Exists) return false;
  if (a.Exists) return a.Device == b.Device && a.Inode == b.Inode && !a.Terminal;
  return !a.Where.empty() && a.Where == b.Where;
}

std::string Named(const std::string& path) { return path == "-" ? std::string("standard input") : Quoted(path); }

}  // namespace

std::string SameFileFault(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  std::vector<Identity> read;
  for (const std::string& path : inputs) read.push_back(IdentityOf(path));
  std::vector<Identity> written;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Identity identity = IdentityOf(outputs[i]);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (identity.Exists && Same(identity, read[k]))
        return Quoted(outputs[i]) + " is the input " + Named(inputs[k]) + "; it would be overwritten";
    }
    for (std::size_t k = 0; k < written.size(); ++k) {
      if (Same(identity, written[k]))
        return Quoted(outputs[i]) + " and " + Quoted(outputs[k]) + " are the same file; each output needs its own";
    }
    written.push_back(identity);
  }
  return {};
}
