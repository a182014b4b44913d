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

// Told of each output file of a conversion just before the file is created: a
// publish lists the file first, so that a publish cut short leaves no file that
// the next one does not know of. Called on the thread that creates the file.
class OutputWatch {
 public:
  virtual ~OutputWatch() = default;
  // Why the file must not be created (the list cannot be written), or empty.
  virtual std::string BeforeCreate(const std::string& path) = 0;
};

// What every output file of one conversion obeys.
struct OutputRules {
  FileIdentity Refused;          // a file never written: the conversion's source
  OutputWatch* Watch = nullptr;  // told of each file before it is created
};

// The one routine that opens an output file for writing, emptied. The path is
// opened as given. A symbolic link, or a regular file with more than one hard
// link, is never written through: its name is removed and a new file made in
// its place. Any other existing file is emptied (a device or a FIFO is written
// as it is). The refused file is left as it was, whichever name leads to it
// ("is the source file"). Returns the descriptor, or -1 with the reason in
// failure ("cannot create: REASON") and errno set.
int OpenOutputFile(const std::string& path, const OutputRules& rules, std::string& failure);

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
  void RefuseToReplace(const FileIdentity& file) { rules_.Refused = file; }
  // The rules of the conversion that writes this file (the refused file among them).
  void FollowRules(const OutputRules& rules) { rules_ = rules; }

  // Creates (or replaces) the file through OpenOutputFile; "\" in the path
  // counts as "/". Throws on failure.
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
  OutputRules rules_;
};

}  // namespace mst
