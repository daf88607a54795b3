// SPDX-License-Identifier: MIT
#include "DescriptorOutput.h"

#include <cerrno>

#include <unistd.h>

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

// A last failure cannot be reported from here, so callers flush and check first. The descriptor
// stays open.
DescriptorOutput::~DescriptorOutput() { (void)Drain(); }

bool DescriptorOutput::WriteAll(const char* bytes, std::size_t count) {
  if (error_ != 0) return false;
  while (count > 0) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    const ssize_t n = write(fd_, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool DescriptorOutput::Drain() {
  const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failure, so unwritten bytes are dropped and never sent
  // twice.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  // An end-of-file argument asks only for a flush, and the answer must differ from eof to mean
  // success.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  if (count <= room) {
    traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  // Larger than what is left: what is buffered goes first, then the text as it is.
  if (!Drain() || !WriteAll(text, static_cast<std::size_t>(count))) return 0;
  return count;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }
