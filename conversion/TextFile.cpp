#include "conversion/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "conversion/Errors.h"
#include "conversion/Paths.h"

namespace mst {

namespace {

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.Known = true;
  identity.Device = static_cast<std::uint64_t>(info.st_dev);
  identity.Inode = static_cast<std::uint64_t>(info.st_ino);
  return identity;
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
  // (through any path) is left as it was; an existing regular file is emptied after.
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
  } else if (S_ISREG(info.st_mode) && ::ftruncate(descriptor, 0) != 0) {
    failure = std::strerror(errno);
  } else if ((file_ = ::fdopen(descriptor, "wb")) == nullptr) {
    failure = std::strerror(errno);
  }
  if (failure != nullptr) openFailure_ = std::string("cannot create: ") + failure;
  if (file_ == nullptr) {
    ::close(descriptor);
    return false;
  }
  // This class buffers; the stream writes each buffer straight through.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
  used_ = 0;
  return true;
}

void TextFile::CreateHeld(const std::string& path) {
  Create(path);
  heldFile_ = file_;
  file_ = nullptr;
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
  if (heldFile_ != nullptr) {
    held_.append(text);
    return;
  }
  if (file_ == nullptr) FailNotOpen();
  WriteBuffer();
  if (text.size() >= kBufferSize) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail("cannot write");
  } else {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  }
}

void TextFile::WriteBuffer() {
  if (used_ == 0) return;
  const std::size_t count = used_;
  used_ = 0;
  if (std::fwrite(buffer_.get(), 1, count, file_) != count) Fail("cannot write");
}

// A held file hands its text to the ordinary buffer and is an ordinary file again.
void TextFile::Release() {
  if (heldFile_ == nullptr) return;
  file_ = heldFile_;
  heldFile_ = nullptr;
  WriteSlow(held_);
  held_.clear();
}

void TextFile::Flush() {
  if (heldFile_ != nullptr) return;  // held until Close
  if (file_ == nullptr) FailNotOpen();
  WriteBuffer();
  if (std::fflush(file_) != 0) Fail("cannot write");
}

void TextFile::Close() {
  Release();
  if (file_ == nullptr) FailNotOpen();
  WriteBuffer();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) {
    int error = errno;
    throw IoError(name_, std::string("cannot write: ") + std::strerror(error));
  }
  // A later write while nothing is open must not name this finished file.
  name_.clear();
}

void TextFile::Abandon() {
  // What was written so far stays in the file, as far as it can be written.
  if (heldFile_ != nullptr) {
    file_ = heldFile_;
    heldFile_ = nullptr;
    if (!held_.empty()) (void)std::fwrite(held_.data(), 1, held_.size(), file_);
    held_.clear();
  }
  if (file_ != nullptr && used_ > 0) (void)std::fwrite(buffer_.get(), 1, used_, file_);
  used_ = 0;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace mst
