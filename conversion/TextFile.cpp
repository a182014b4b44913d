#include "conversion/TextFile.h"

#include <cerrno>
#include <cstring>

#include "conversion/Errors.h"
#include "conversion/Paths.h"

namespace mst {

namespace {
constexpr std::size_t kWriteBufferSize = 1 << 16;
}

TextFile::~TextFile() { Abandon(); }

void TextFile::Create(const std::string& path) {
  if (!TryCreate(path)) throw IoError(name_, openFailure_);
}

bool TextFile::TryCreate(const std::string& path) {
  Abandon();
  name_ = PlatformPath(path);
  openFailure_.clear();
  file_ = std::fopen(name_.c_str(), "wb");
  if (file_ == nullptr) {
    openFailure_ = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kWriteBufferSize);
  return true;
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

void TextFile::Write(std::string_view text) {
  if (file_ == nullptr) FailNotOpen();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    Fail("cannot write");
  }
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::Flush() {
  if (file_ == nullptr) FailNotOpen();
  if (std::fflush(file_) != 0) Fail("cannot write");
}

void TextFile::Close() {
  if (file_ == nullptr) FailNotOpen();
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
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace mst
