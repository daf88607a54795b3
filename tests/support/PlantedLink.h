// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <sys/types.h>

// A symbolic link planted in the machine's shared temporary folder (sticky
// and anyone may write to it, as /tmp is) by a user who does not own that
// folder, as another user would plant it. Root gives the link to another
// user; anyone else owns it and the folder is root's. Removed when the object
// goes. Planted() is false, and Why() says why, where no such folder is found.
class PlantedLink {
public:
  explicit PlantedLink(const std::string& target);
  ~PlantedLink();
  PlantedLink(const PlantedLink&) = delete;
  PlantedLink& operator=(const PlantedLink&) = delete;

  [[nodiscard]] bool Planted() const { return !path_.empty(); }
  [[nodiscard]] const std::string& Why() const { return why_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] uid_t Owner() const { return owner_; }
  // A user who owns neither the link nor the folder.
  [[nodiscard]] uid_t Stranger() const;

private:
  std::string path_;
  std::string why_;
  uid_t owner_ = 0;
  uid_t folderOwner_ = 0;
};

// While this lives, the safe writer follows links as the given user would.
class FollowingLinksAs {
public:
  explicit FollowingLinksAs(uid_t user);
  ~FollowingLinksAs();
  FollowingLinksAs(const FollowingLinksAs&) = delete;
  FollowingLinksAs& operator=(const FollowingLinksAs&) = delete;
};
