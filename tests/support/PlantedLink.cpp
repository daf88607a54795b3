// SPDX-License-Identifier: MIT
#include "PlantedLink.h"

#include "SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Plants a symbolic link in a shared temporary folder and lets the safe writer believe it runs as
// a chosen user. The PlantedLink constructor finds the folder, reserves a name, creates the link
// and, when root owns the folder and runs the test, gives the link to OtherUser. Any step that
// fails leaves path_ empty and the reason in why_.
constexpr uid_t OtherUser = 4247;

// TMPDIR first, as the tests' folders take it, then /tmp.
std::string SharedFolder(struct stat& st) {
  const char* base = std::getenv("TMPDIR");
  for (const std::string& folder : {std::string(base != nullptr ? base : ""), std::string("/tmp")}) {
    // Both bits are needed, as in mode 1777; a TMPDIR of mode 0700 is passed over for /tmp.
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if (!folder.empty() && stat(folder.c_str(), &st) == 0 && (st.st_mode & shared) == shared) return folder;
  }
  return {};
}

// The hook is a plain function without arguments, so the user id reaches it through this variable.
uid_t followingAs = 0;
uid_t FollowingAs() { return followingAs; }

}  // namespace

PlantedLink::PlantedLink(const std::string& target) {
  struct stat folder {};
  const std::string shared = SharedFolder(folder);
  if (shared.empty()) {
    why_ = "no sticky, world-writable temporary folder here";
    return;
  }
  folderOwner_ = folder.st_uid;
  const uid_t me = geteuid();
  if (me == folderOwner_ && me != 0) {
    why_ = "the temporary folder " + shared + " is the test user's own";
    return;
  }
  std::string path = shared + "/tarnby-planted-XXXXXX";
  const int fd = mkstemp(path.data());
  // mkstemp only finds a free name; its file has to go, because symlink fails on an existing one.
  if (fd < 0 || close(fd) != 0 || unlink(path.c_str()) != 0 || symlink(target.c_str(), path.c_str()) != 0) {
    why_ = std::string("cannot plant a link: ") + std::strerror(errno);
    return;
  }
  path_ = path;
  owner_ = me;
  if (me == folderOwner_) {
    // lchown changes the link itself, where chown would follow it to the target.
    if (lchown(path_.c_str(), OtherUser, OtherUser) != 0) {
      why_ = std::string("cannot give the link away: ") + std::strerror(errno);
      unlink(path_.c_str());
      // With no path left, Planted() is false and the destructor removes nothing.
      path_.clear();
      return;
    }
    owner_ = OtherUser;
  }
}

PlantedLink::~PlantedLink() {
  if (!path_.empty()) unlink(path_.c_str());
}

uid_t PlantedLink::Stranger() const {
  uid_t user = OtherUser + 1;
  while (user == owner_ || user == folderOwner_) ++user;
  return user;
}

FollowingLinksAs::FollowingLinksAs(uid_t user) {
  followingAs = user;
  SetUserIdSource(&FollowingAs);
}

FollowingLinksAs::~FollowingLinksAs() { SetUserIdSource(nullptr); }
