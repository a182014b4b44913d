#include "base/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Errors.h"
#include "base/Paths.h"

namespace mst {

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.Known = true;
  identity.Device = static_cast<std::uint64_t>(info.st_dev);
  identity.Inode = static_cast<std::uint64_t>(info.st_ino);
  return identity;
}

// Writes all of size bytes at data to the descriptor: a short write goes on
// with the rest, a signal's interruption tries again. False with errno set on failure.
bool WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

FileIdentity IdentityOfOpenFile(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return FileIdentity();
  return IdentityOf(info);
}

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileIdentity();
  return IdentityOf(info);
}

TextFile::~TextFile() { Abandon(); }

void TextFile::Create(const std::string& path) {
  if (!TryCreate(path)) throw IoError(name_, openFailure_);
}

bool TextFile::TryCreate(const std::string& path) {
  Abandon();
  name_ = PlatformPath(path);
  openFailure_.clear();
  // Opened without cutting it, so that a file that turns out to be the source
  // (through any path) is left as it was; an existing regular file is emptied
  // after. The buffer is written to the descriptor itself: one system call a
  // buffer, and none to open or close a stream.
  const int descriptor = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    openFailure_ = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  const char* failure = nullptr;
  if (::fstat(descriptor, &info) != 0) {
    failure = std::strerror(errno);
  } else if (refused_.Known && IdentityOf(info) == refused_) {
    openFailure_ = "is the source file";
  } else if (S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(descriptor, 0) != 0) {
    failure = std::strerror(errno);
  } else {
    file_ = descriptor;
  }
  if (failure != nullptr) openFailure_ = std::string("cannot create: ") + failure;
  if (file_ < 0) {
    ::close(descriptor);
    return false;
  }
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
  used_ = 0;
  return true;
}

void TextFile::CreateHeld(const std::string& path) {
  Create(path);
  heldFile_ = file_;
  file_ = -1;
  held_.clear();
}

void TextFile::Fail(const std::string& what) {
  int error = errno;
  Abandon();
  throw IoError(name_, what + ": " + std::strerror(error));
}

void TextFile::FailNotOpen() const {
  throw IoError(name_.empty() ? std::string("output file") : name_,
                openFailure_.empty() ? "file not open" : openFailure_);
}

void TextFile::WriteSlow(std::string_view text) {
  if (heldFile_ >= 0) {
    held_.append(text);
    return;
  }
  if (file_ < 0) FailNotOpen();
  WriteBuffer();
  if (text.size() >= kBufferSize) {
    if (!WriteAll(file_, text.data(), text.size())) Fail("cannot write");
  } else {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  }
}

void TextFile::WriteBuffer() {
  if (used_ == 0) return;
  const std::size_t count = used_;
  used_ = 0;
  if (!WriteAll(file_, buffer_.get(), count)) Fail("cannot write");
}

// A held file hands its text to the ordinary buffer and is an ordinary file again.
void TextFile::Release() {
  if (heldFile_ < 0) return;
  file_ = heldFile_;
  heldFile_ = -1;
  WriteSlow(held_);
  held_.clear();
}

void TextFile::Flush() {
  if (heldFile_ >= 0) return;  // held until Close
  if (file_ < 0) FailNotOpen();
  WriteBuffer();
}

void TextFile::Close() {
  Release();
  if (file_ < 0) FailNotOpen();
  WriteBuffer();
  const int file = file_;
  file_ = -1;
  // Linux frees the descriptor even when close is interrupted: no retry.
  if (::close(file) != 0 && errno != EINTR) {
    int error = errno;
    throw IoError(name_, std::string("cannot write: ") + std::strerror(error));
  }
  // A later write while nothing is open must not name this finished file.
  name_.clear();
}

void TextFile::Abandon() {
  // What was written so far stays in the file, as far as it can be written.
  if (heldFile_ >= 0) {
    file_ = heldFile_;
    heldFile_ = -1;
    if (!held_.empty()) (void)WriteAll(file_, held_.data(), held_.size());
    held_.clear();
  }
  if (file_ >= 0 && used_ > 0) (void)WriteAll(file_, buffer_.get(), used_);
  used_ = 0;
  if (file_ >= 0) {
    ::close(file_);
    file_ = -1;
  }
}

}  // namespace mst
