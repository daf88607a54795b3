// SPDX-License-Identifier: MIT
// Runs of the safe writer on a folder of four names, each absent, a file, a
// folder or a link to one of the four, plus /dev/null and /dev/full: files
// staged, the folder changed behind the writer's back (a target made a folder,
// removed, or written anew), failures injected where a temporary file is made
// and where a rename is done, a file system that cannot swap two names, and
// then a commit or an abandoned run. A small model of the folder says what
// each step must give: a stage succeeds exactly where the name leads to a file
// or a free name; a committed file holds exactly its bytes; an abandoned or
// failed run leaves every name as it was (but for plain renames, which cannot
// be taken back, on a file system that cannot swap); and no temporary file
// is ever left.
#include "SafeFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Names = 4;
const std::array<std::string, 2> Devices{"/dev/null", "/dev/full"};

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "safe writer: %s\n", what);
  std::abort();
}

// Never destroyed, so that the handler removing it at exit can still name it.
const std::string& Folder() {
  static const std::string& folder = *new std::string([] {
    // In memory where there is such a folder: the writer syncs every file.
    std::error_code missing;
    const fs::path base = fs::is_directory("/dev/shm", missing) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tarnby-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "cannot make the folder");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Folder(), ignored);
    });
    // As the writer names its targets, links followed.
    return fs::canonical(pattern).string();
  }());
  return folder;
}

std::string NameOf(int name) { return "n" + std::to_string(name); }
std::string PathOf(int name) { return Folder() + "/" + NameOf(name); }

// What a name holds, in the model and on disk alike.
struct Node {
  enum Type { Absent, File, Folder, Link } Kind = Absent;
  std::string Bytes;  // File: its content
  int To = 0;         // Link: the name it leads to
  friend bool operator==(const Node&, const Node&) = default;
};
using State = std::array<Node, Names>;

void Make(int name, const Node& node) {
  const std::string path = PathOf(name);
  std::error_code ignored;
  fs::remove_all(path, ignored);
  switch (node.Kind) {
    case Node::Absent: break;
    case Node::File: std::ofstream(path, std::ios::binary) << node.Bytes; break;
    case Node::Folder:
      Check(mkdir(path.c_str(), 0755) == 0, "cannot make a folder");
      std::ofstream(path + "/inside") << "kept";
      break;
    case Node::Link: Check(symlink(NameOf(node.To).c_str(), path.c_str()) == 0, "cannot make a link"); break;
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder as it is; every entry must be one of the four names.
State OnDisk() {
  State state;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    const std::string name = entry.path().filename().string();
    int index = -1;
    for (int i = 0; i < Names; ++i)
      if (name == NameOf(i)) index = i;
    Check(index >= 0, "a name the run did not ask for is left, such as a temporary file");
    Node& node = state[static_cast<std::size_t>(index)];
    const std::string path = entry.path().string();
    struct stat st {};
    Check(lstat(path.c_str(), &st) == 0, "cannot look at a name");
    if (S_ISLNK(st.st_mode)) {
      node.Kind = Node::Link;
      node.To = fs::read_symlink(path).string().back() - '0';
    } else if (S_ISDIR(st.st_mode)) {
      node.Kind = Node::Folder;
      Check(ReadAll(path + "/inside") == "kept", "a folder lost what it held");
    } else {
      node.Kind = Node::File;
      node.Bytes = ReadAll(path);
    }
  }
  return state;
}

// Where a write to the name lands, links followed: a file or a free name, or
// nothing (a folder, or a loop of links).
std::optional<int> Lands(const State& state, int name) {
  for (int hop = 0; hop <= Names; ++hop) {
    const Node& node = state[static_cast<std::size_t>(name)];
    if (node.Kind == Node::Folder) return std::nullopt;
    if (node.Kind != Node::Link) return name;
    name = node.To;
  }
  return std::nullopt;
}

// The faults injected, read from the input.
int tempFileToFail = 0;  // the n-th temporary file made fails for want of room; 0 for none
int tempFilesMade = 0;
bool noSwaps = false;   // the file system takes plain renames only
int renameFailsOnto = -1;  // renames onto this name fail

int MakeTempFile(char* pathTemplate) {
  if (++tempFilesMade == tempFileToFail) {
    errno = ENOSPC;
    return -1;
  }
  return mkstemp(pathTemplate);
}

int RenameFile(const char* from, const char* to, unsigned int flags) {
  if (renameFailsOnto >= 0 && to == PathOf(renameFailsOnto)) {
    errno = EIO;
    return -1;
  }
  if (noSwaps && flags != 0) {
    errno = EINVAL;
    return -1;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

struct Staged {
  int Target;  // a name, or Names + i for Devices[i]
  int Lands;   // the name the bytes go to
  std::string Bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  State model;
  for (int i = 0; i < Names; ++i) {
    const std::uint8_t b = next();
    Node& node = model[static_cast<std::size_t>(i)];
    switch (b % 7) {
      case 0: break;
      case 1: node = {Node::File, std::string(b / 7 % 20, static_cast<char>('a' + i)), 0}; break;
      case 2: node.Kind = Node::Folder; break;
      default: node = {Node::Link, {}, b % 7 - 3}; break;
    }
    Make(i, model[static_cast<std::size_t>(i)]);
  }
  Check(OnDisk() == model, "the folder is not as laid out");
  const std::uint8_t faults = next();
  noSwaps = (faults & 1) != 0;
  tempFileToFail = (faults >> 1) & 7;
  const bool abandon = (faults & 0x10) != 0;
  const std::uint8_t failing = next();
  renameFailsOnto = failing % 8 < Names ? failing % 8 : -1;
  tempFilesMade = 0;
  SetTempFileCreator(&MakeTempFile);
  SetFileRenamer(&RenameFile);

  std::vector<Staged> staged;
  {
    auto files = std::make_unique<StagedFiles>();
    for (int step = 0; step < 12 && at + 1 < size; ++step) {
      const std::uint8_t op = next();
      const std::uint8_t arg = next();
      const int name = arg % Names;
      switch (op % 4) {
        case 0: {
          const int target = arg % (Names + static_cast<int>(Devices.size()));
          const std::string bytes(static_cast<std::size_t>(op / 4 % 24), static_cast<char>('A' + step));
          const bool device = target >= Names;
          const std::string path = device ? Devices[static_cast<std::size_t>(target - Names)] : PathOf(target);
          const std::vector<std::uint8_t> content(bytes.begin(), bytes.end());
          const int madeBefore = tempFilesMade;
          const SaveOutcome outcome = files->Stage(path, content);
          const std::optional<int> lands = device ? std::optional<int>(-1) : Lands(model, target);
          const bool roomless = !device && lands && madeBefore + 1 == tempFileToFail;
          if (!lands) {
            Check(outcome.Status == SaveStatus::CouldNotOpen, "a folder or a loop of links was staged");
          } else if (roomless) {
            Check(outcome.Status == SaveStatus::CouldNotWrite && outcome.Error == ENOSPC,
                  "a temporary file without room was not refused as a full disk");
          } else {
            Check(outcome.Status == SaveStatus::Saved, "a file or a free name was refused");
            staged.push_back({target, *lands, bytes});
          }
          break;
        }
        case 1: model[static_cast<std::size_t>(name)] = {Node::Folder, {}, 0}; break;
        case 2: model[static_cast<std::size_t>(name)] = {}; break;
        case 3:
          model[static_cast<std::size_t>(name)] = {Node::File, std::string(3, static_cast<char>('0' + op % 10)), 0};
          break;
      }
      if (op % 4 != 0) Make(name, model[static_cast<std::size_t>(name)]);
    }

    if (abandon) {
      files.reset();
      Check(OnDisk() == model, "an abandoned run changed the folder");
    } else {
      // What the commit must do, step by step as it does it: devices first,
      // then the files in the order staged.
      State expected = model;
      State applied = model;
      SaveStatus status = SaveStatus::Saved;
      std::string failedPath;
      for (const Staged& each : staged) {
        if (each.Target == Names + 1 && !each.Bytes.empty()) {
          status = SaveStatus::CouldNotWrite;
          failedPath = Devices[1];
        }
      }
      if (status == SaveStatus::Saved) {
        for (const Staged& each : staged) {
          if (each.Target >= Names) continue;
          const Node& there = applied[static_cast<std::size_t>(each.Lands)];
          if (there.Kind == Node::Folder || each.Lands == renameFailsOnto) {
            status = SaveStatus::CouldNotWrite;
            failedPath = PathOf(each.Target);
            break;
          }
          applied[static_cast<std::size_t>(each.Lands)] = {Node::File, each.Bytes, 0};
        }
        // Plain renames stay; swaps and new names are taken back.
        if (status == SaveStatus::Saved || noSwaps) expected = applied;
      }
      const SaveOutcome committed = files->Commit();
      Check(committed.Status == status, "the commit's outcome is not what the folder allows");
      if (status != SaveStatus::Saved) Check(files->FailedPath() == failedPath, "the failure names another file");
      Check(OnDisk() == expected, "the folder is not as the commit should leave it");
    }
  }
  SetTempFileCreator(nullptr);
  SetFileRenamer(nullptr);
  for (int i = 0; i < Names; ++i) Make(i, {});
  return 0;
}
