#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "base/TextFile.h"
#include "conversion/DeflatePipeline.h"

namespace mst {

// A zip file written through minizip, one entry at a time, so memory stays
// flat however large the entries are. Entries are written in the order given,
// with one fixed date, no extra fields and no comments; a deflated entry's text
// is compressed on a few threads (DeflatePipeline), so the file's bytes depend
// on the entries alone. A failure removes the unfinished file and throws
// IoError; so does the destructor, without throwing, when the file was not
// finished.
class ZipContainer {
 public:
  ZipContainer() = default;
  ZipContainer(const ZipContainer&) = delete;
  ZipContainer& operator=(const ZipContainer&) = delete;
  ~ZipContainer() { Abandon(); }

  // Creates (or replaces) the file as every output file is (OpenOutputFile, by
  // the rules); every entry gets the date's zip form.
  void Create(const std::string& path, std::time_t date, const OutputRules& rules = OutputRules());
  bool IsOpen() const { return zip_ != nullptr; }

  // Starts an entry: stored, or deflated at zlib level 6 (in the pipeline).
  void StartEntry(const std::string& name, bool stored);

  // The text of the open entry is appended here and written in large pieces.
  std::string& Buffer() { return buffer_; }
  void WriteIfFull() {
    if (buffer_.size() >= kBufferSize) WriteBuffer();
  }
  // Appends a long text to the open entry, written in pieces of the buffer's size.
  void Write(std::string_view text);

  void EndEntry();

  // Finishes the container: the rest of the entries, the central directory,
  // then the file is closed.
  void Close();

  // Closes an unfinished container and removes its file: a zip file without
  // its central directory is of no use to anyone.
  void Abandon();

  // What the file callbacks that minizip calls know of the container.
  struct FileState {
    int LastError = 0;        // errno of the last failed file operation
    bool Abandoning = false;  // every later write fails, so that zipClose only frees
    OutputRules Rules;        // what the file is opened by
    std::string OpenFailure;  // why it could not be opened, or empty
  };

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  void RemoveFile() const;
  void OpenEntry(const std::string& name, bool stored);
  void WriteBuffer();
  void SubmitPiece(bool last);
  void WriteSteps(bool all);
  void Check(int result);

  void* zip_ = nullptr;  // minizip's zipFile
  std::string path_;
  unsigned long dosDate_ = 0;
  FileState file_;
  std::string buffer_;
  bool stored_ = false;
  std::uint32_t entryCrc_ = 0;
  std::uint64_t entrySize_ = 0;
  std::string dictionary_;  // the last 32 KB of the entry so far
  DeflatePipeline pipeline_;
};

}  // namespace mst
