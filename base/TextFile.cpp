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

namespace {

std::string CannotCreate(int error) { return std::string("cannot create: ") + std::strerror(error); }

}  // namespace

int OpenOutputFile(const std::string& path, const OutputRules& rules, std::string& failure) {
  failure.clear();
  // The refused file is recognised before anything is listed, removed or cut;
  // the check after opening below holds against a name changed meanwhile.
  if (rules.Refused.Known && IdentityOfPath(path) == rules.Refused) {
    failure = "is the source file";
    errno = EEXIST;
    return -1;
  }
  if (rules.Watch != nullptr) {
    failure = rules.Watch->BeforeCreate(path);
    if (!failure.empty()) {
      errno = EIO;
      return -1;
    }
  }
  // Opened without cutting it, so that a file that turns out to be the source
  // is left as it was; an existing regular file is emptied after. A link is
  // replaced once; a second one planted meanwhile makes the exclusive create fail.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  for (;;) {
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
      const int error = errno;
      struct stat link {};
      if (error == ELOOP && !(flags & O_EXCL) && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
          failure = std::string("cannot replace the link: ") + std::strerror(errno);
          return -1;
        }
        flags |= O_EXCL;
        continue;
      }
      failure = CannotCreate(error);
      errno = error;
      return -1;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(descriptor, &info) != 0) {
      error = errno;
      failure = CannotCreate(error);
    } else if (rules.Refused.Known && IdentityOf(info) == rules.Refused) {
      error = EEXIST;
      failure = "is the source file";
    } else if (S_ISREG(info.st_mode) && info.st_nlink > 1 && !(flags & O_EXCL)) {
      // Another name shares this file: that name keeps the old text, this one gets a file of its own.
      ::close(descriptor);
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        failure = std::string("cannot replace the linked file: ") + std::strerror(errno);
        return -1;
      }
      flags |= O_EXCL;
      continue;
    } else if (S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(descriptor, 0) != 0) {
      error = errno;
      failure = CannotCreate(error);
    } else {
      return descriptor;
    }
    ::close(descriptor);
    errno = error;
    return -1;
  }
}

TextFile::~TextFile() { Abandon(); }

void TextFile::Create(const std::string& path) {
  if (!TryCreate(path)) throw IoError(name_, openFailure_);
}

bool TextFile::TryCreate(const std::string& path) {
  Abandon();
  name_ = PlatformPath(path);
  openFailure_.clear();
  // The buffer is written to the descriptor itself: one system call a buffer,
  // and none to open or close a stream.
  file_ = OpenOutputFile(name_, rules_, openFailure_);
  if (file_ < 0) return false;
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
