#pragma once

#include <string>
#include <vector>

// Runs a program to its end with the test's environment, capturing what it
// writes. Standard output may instead go to a given path.
struct ProgramRun {
  int Status = -1;  // the exit status, or -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

enum class StandardOutput { Captured, File };

[[nodiscard]] ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                                    StandardOutput out = StandardOutput::Captured,
                                    const std::string& outFile = {});

// The whole content of a file, or nothing when it cannot be read.
[[nodiscard]] std::string ReadWholeFile(const std::string& path);

// A fresh directory that is removed with everything in it.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }
  [[nodiscard]] std::vector<std::string> Entries() const;

private:
  std::string path_;
};
