#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace mst {

// Which file a path leads to: two paths name the same file when device and inode agree.
struct FileIdentity {
  bool Known = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileIdentity& other) const {
    return Known && other.Known && Device == other.Device && Inode == other.Inode;
  }
};

// The identity of an open file, or of the file a path names (unknown when it cannot be read).
FileIdentity IdentityOfOpenFile(int descriptor);
FileIdentity IdentityOfPath(const std::string& path);

// An output text file of 8-bit text whose lines end with CR LF. Every operation
// is checked; a failure throws IoError with the file name and the system's reason.
// Writes are buffered, so a full disk may only show at Flush or Close.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // A file that Create and TryCreate refuse to replace: the conversion's source.
  // The refusal ("is the source file") comes before anything is cut or written.
  void RefuseToReplace(const FileIdentity& file) { refused_ = file; }

  // Creates (or replaces) the file; "\" in the path counts as "/". Throws on failure.
  void Create(const std::string& path);
  // As Create, but reports failure as false; a later write then throws with the reason.
  bool TryCreate(const std::string& path);
  // As Create, but what is written is held in memory (HeldText) until Close
  // writes it: for a file whose first lines depend on what follows.
  void CreateHeld(const std::string& path);
  // The text written so far to a held file; the caller may change it before Close.
  std::string& HeldText() { return held_; }

  // Appends to the file's buffer; the buffer goes to the file when it is full,
  // at Flush and at Close.
  void Write(std::string_view text) {
    if (file_ >= 0 && text.size() <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      WriteSlow(text);
    }
  }
  void WriteLine(std::string_view text) {  // text followed by CR LF
    Write(text);
    Write("\r\n");
  }
  void Flush();
  void Close();
  // Closes without reporting errors, keeping what was written: for the cleanup
  // after a failed conversion.
  void Abandon();

  bool IsOpen() const { return file_ >= 0 || heldFile_ >= 0; }
  const std::string& Name() const { return name_; }
  // Why the last TryCreate failed (empty after a success).
  const std::string& OpenFailure() const { return openFailure_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  void WriteSlow(std::string_view text);
  void Release();
  void WriteBuffer();
  void Fail(const std::string& what);
  [[noreturn]] void FailNotOpen() const;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int file_ = -1;  // the open file's descriptor
  std::string name_;
  std::string openFailure_;  // reason of the last failed TryCreate
  // A held file: open here while file_ is -1, so that every write takes
  // the slow path into held_.
  int heldFile_ = -1;
  std::string held_;
  FileIdentity refused_;
};

}  // namespace mst
