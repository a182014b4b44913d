#include "base/SpooledText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"

namespace mst {
namespace {

std::size_t BoundFromEnvironment(std::size_t bound) {
  const char* text = std::getenv("MSTCNVT_SPOOL_BYTES");
  if (text == nullptr || *text < '0' || *text > '9') return bound;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return bound;
  return static_cast<std::size_t>(value);
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

SpooledText::SpooledText(std::size_t bound, std::string folder)
    : bound_(BoundFromEnvironment(bound)), folder_(folder.empty() ? TemporaryFolder() : std::move(folder)) {
  // Room for the bound and the last append past it, taken once: the string
  // never doubles past the bound. Pages not written to are not memory used.
  text_.reserve(std::min(bound_, std::size_t{1} << 24) + kPieceSize);
}

SpooledText::~SpooledText() {
  if (file_ >= 0) ::close(file_);
}

void SpooledText::Fail(const std::string& what, int error) const {
  throw IoError(folder_, what + ": " + std::strerror(error));
}

// Unnamed from the start where the file system allows it (O_TMPFILE), else
// named by mkstemp and the name removed at once: no other process can open
// it, and it goes when it is closed, however the program ends.
void SpooledText::OpenFile() {
#ifdef O_TMPFILE
  file_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file_ >= 0) return;
  // The folder's file system has no unnamed files (or the kernel is older).
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail("cannot create a temporary file", errno);
#endif
  std::string path = folder_ + "/mstcnvt-XXXXXX";
  file_ = ::mkostemp(path.data(), O_CLOEXEC);
  if (file_ < 0) Fail("cannot create a temporary file", errno);
  if (::unlink(path.c_str()) != 0) {
    const int error = errno;
    ::close(file_);
    file_ = -1;
    Fail("cannot remove the temporary file's name " + path, error);
  }
}

void SpooledText::Spill() {
  if (text_.empty()) return;
  if (file_ < 0) OpenFile();
  const char* data = text_.data();
  std::size_t size = text_.size();
  std::uint64_t at = spilled_;
  while (size > 0) {
    const ssize_t written = ::pwrite(file_, data, size, static_cast<off_t>(at));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write the temporary file", errno);
    }
    if (written == 0) Fail("cannot write the temporary file", EIO);
    data += written;
    size -= static_cast<std::size_t>(written);
    at += static_cast<std::uint64_t>(written);
  }
  spilled_ = at;
  text_.clear();
}

std::string_view SpooledText::ReadPiece(std::uint64_t at) {
  if (!piece_) piece_.reset(new char[kPieceSize]);
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, spilled_ - at));
  std::size_t got = 0;
  while (got < want) {
    const ssize_t read = ::pread(file_, piece_.get() + got, want - got, static_cast<off_t>(at + got));
    if (read < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read the temporary file", errno);
    }
    if (read == 0) Fail("cannot read the temporary file", EIO);  // cut short by someone else
    got += static_cast<std::size_t>(read);
  }
  return std::string_view(piece_.get(), want);
}

void SpooledText::Clear() {
  text_.clear();
  if (spilled_ == 0) return;
  spilled_ = 0;
  // The disk's space and the cache's pages go back now, not at the next spill.
  if (::ftruncate(file_, 0) != 0) Fail("cannot empty the temporary file", errno);
}

}  // namespace mst
