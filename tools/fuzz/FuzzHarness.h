#pragma once

// One fuzz input through a whole conversion: shared by the libFuzzer target and
// by the test that replays the corpus in the ordinary (and sanitizer) builds.
//
// Input layout: the first byte is a control byte, the rest is the source file.
//   bits 0-2  format index 0 to 7 (ignored when a fixed format is given)
//   bits 3-7  0: no cancel; n: Cancel after 3 * (n - 1) tokens
// A format whose writer is not built is skipped (the input is rejected).

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/Driver.h"
#include "formats/Formats.h"

namespace mst::fuzz {

// A window that presses Cancel after a given number of tokens.
class FuzzWindow : public MemoryWindow {
 public:
  void ProcessMessages() override {
    if (CancelAfterTokens >= 0 && TokensSeen++ >= CancelAfterTokens) Converter().Cancel();
  }
  void ShowMessage(const std::string& text) override {
    // Keep the count, not the texts: a fuzzed source may hold thousands of bad marks.
    ++MessageCount;
    LastMessage = text;
  }
  int CancelAfterTokens = -1;
  int TokensSeen = 0;
  int MessageCount = 0;
  std::string LastMessage;
};

struct FuzzResult {
  bool Ran = false;  // false: the format is not built
  ConversionOutcome Outcome = ConversionOutcome::Completed;
  bool SealWritten = false;
  std::string LastMessage;
  int Format = -1;
  std::string Dest;  // the destination, for formats that write it (EPUB)
};

// A private folder with the source file and an output folder, emptied before each input.
class FuzzFolder {
 public:
  FuzzFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/mst-fuzz-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) std::abort();
    root_ = pattern;
    out_ = root_ + "/out";
    if (::mkdir(out_.c_str(), 0700) != 0) std::abort();
  }
  ~FuzzFolder() {
    EmptyOut();
    std::remove(Source().c_str());
    ::rmdir(out_.c_str());
    ::rmdir(root_.c_str());
  }
  std::string Source() const { return root_ + "/src.mst"; }
  std::string Dest() const { return out_ + "/out.txt"; }
  std::string Seal() const { return out_ + "/seal.txt"; }
  void EmptyOut() const {
    if (DIR* dir = ::opendir(out_.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlink((out_ + "/" + name).c_str());
      }
      ::closedir(dir);
    }
  }

 private:
  std::string root_;
  std::string out_;
};

inline FuzzResult RunFuzzInput(const std::uint8_t* data, std::size_t size, int fixedFormat) {
  static FuzzFolder folder;
  FuzzResult result;
  const unsigned control = size > 0 ? data[0] : 0;
  const int format = fixedFormat >= 0 ? fixedFormat : static_cast<int>(control & 7u);
  if (!MakeFormatWriter(format)) return result;

  folder.EmptyOut();
  std::FILE* file = std::fopen(folder.Source().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
  if (std::fclose(file) != 0) std::abort();

  FuzzWindow window;
  window.SetSourceName(folder.Source());
  window.SetDestName(folder.Dest());
  window.SetFormatIndex(format);
  window.SetApocrypha((control & 8u) != 0);
  window.SetZRVDraft(true);
  const unsigned cancel = control >> 3;
  window.CancelAfterTokens = cancel == 0 ? -1 : static_cast<int>(3 * (cancel - 1));

  result.Ran = true;
  result.Format = format;
  result.Dest = folder.Dest();
  result.Outcome = DoConversion(window);
  result.LastMessage = window.LastMessage;
  result.SealWritten = ::access(folder.Seal().c_str(), F_OK) == 0;
  return result;
}

// The format given by MST_FUZZ_FORMAT (0 to kFormatCount - 1), or -1: the control byte chooses.
inline int FixedFuzzFormat() {
  const char* text = std::getenv("MST_FUZZ_FORMAT");
  if (text == nullptr || text[0] < '0' || text[0] >= '0' + kFormatCount || text[1] != 0) return -1;
  return text[0] - '0';
}

}  // namespace mst::fuzz
