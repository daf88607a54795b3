// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <streambuf>

// A stream buffer over a file descriptor that keeps the errno of the write
// that failed: an iostream keeps only a failure bit, and the message should
// give the system's reason ("No space left on device"). After a failure it
// takes nothing more, so the stream stays failed.
class DescriptorOutput : public std::streambuf {
public:
  explicit DescriptorOutput(int fd);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }
  // 0 until a write fails.
  [[nodiscard]] int Error() const { return error_; }

protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

private:
  [[nodiscard]] bool WriteAll(const char* bytes, std::size_t count);
  [[nodiscard]] bool Drain();

  int fd_;
  int error_ = 0;
  std::array<char, 65536> buffer_{};
};
