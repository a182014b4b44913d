#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace mst {

// An output text file of 8-bit text whose lines end with CR LF. Every operation
// is checked; a failure throws IoError with the file name and the system's reason.
// Writes are buffered, so a full disk may only show at Flush or Close.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Creates (or replaces) the file; "\" in the path counts as "/". Throws on failure.
  void Create(const std::string& path);
  // As Create, but reports failure as false; a later write then throws with the reason.
  bool TryCreate(const std::string& path);

  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text followed by CR LF
  void Flush();
  void Close();
  // Closes without reporting errors: for the cleanup after a failed conversion.
  void Abandon();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }
  // Why the last TryCreate failed (empty after a success).
  const std::string& OpenFailure() const { return openFailure_; }

 private:
  void Fail(const std::string& what);
  [[noreturn]] void FailNotOpen() const;
  std::FILE* file_ = nullptr;
  std::string name_;
  std::string openFailure_;  // reason of the last failed TryCreate
};

}  // namespace mst
