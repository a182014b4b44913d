#pragma once

#include <stdexcept>
#include <string>

namespace mst {

// An input/output error: carries the file name and the system's reason.
class IoError : public std::runtime_error {
 public:
  IoError(const std::string& fileName, const std::string& reason)
      : std::runtime_error(fileName + ": " + reason), fileName_(fileName), reason_(reason) {}
  const std::string& FileName() const { return fileName_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string fileName_;
  std::string reason_;
};

// A mistake in the source that ends a conversion: every format meets it, so a
// run of several formats stops at the first.
class SourceError : public std::runtime_error {
 public:
  explicit SourceError(const std::string& detail) : std::runtime_error(detail) {}
};

// An index outside a table or a value outside its range.
class RangeError : public std::runtime_error {
 public:
  explicit RangeError(const std::string& detail) : std::runtime_error(detail) {}
};

}  // namespace mst
