#pragma once

// One fuzz input through a whole conversion: shared by the libFuzzer target and
// by the test that replays the corpus in the ordinary (and sanitizer) builds.
//
// Input layout: three control bytes, then the source file (missing bytes count as 0).
//   byte 0, bits 0-2  format index 0 to 7 (ignored when a fixed format is given;
//                     the formats from 8 on are fuzzed with a fixed format only)
//   byte 0, bit 3     the Apocrypha option
//   byte 0, bit 4     Cancel after the number of tokens in bytes 1 and 2
//   byte 0, bits 5-7  unused
//   bytes 1 and 2     the token count of the cancel, low byte first
// A format whose writer is not built is skipped (the input is rejected).

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/Formats.h"
#include "frontends/Driver.h"
#include "frontends/MemoryWindow.h"
#include "tools/fuzz/StructureChecks.h"

namespace mst::fuzz {

constexpr std::size_t kControlBytes = 3;

// The formats whose output structure is checked after every conversion (fuzz
// target and corpus test alike); the checks live in StructureChecks.h. A format
// is listed once its writer keeps that structure whatever the source holds.
//   1 daily posts: mail header   2 RTF: root group, group balance
//   4 HTML: elements, attributes  7 TeX: group balance
//   8 EPUB: container, well-formed documents, ids and links
//   9 USFM: markers, paragraphs before verses, character markers closed and nested
constexpr bool kStructureChecked[kFormatCount] = {
    false,  // 0 plain text: no check
    true,   // 1 daily posts
    true,   // 2 RTF
    false,  // 3 tagged source: no check
    true,   // 4 HTML
    false,  // 5 Online Bible: no check
    false,  // 6 BibleWorks: no check
    true,   // 7 TeX
    true,   // 8 EPUB
    true,   // 9 USFM
};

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
  std::string Folder;  // the destination folder; its files stay until the next input
  std::string LastMessage;
  // What is wrong with the files written ("Genesis.rtf: ..."), or empty; checked
  // for a conversion that did not fail, when the format is checked.
  std::string StructureFault;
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
  const std::string& Out() const { return out_; }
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

// checkAll: check the structure of every format that has a check, listed in
// kStructureChecked or not.
inline FuzzResult RunFuzzInput(const std::uint8_t* data, std::size_t size, int fixedFormat,
                               bool checkAll = false) {
  static FuzzFolder folder;
  FuzzResult result;
  const unsigned control = size > 0 ? data[0] : 0;
  const unsigned cancelTokens = (size > 1 ? data[1] : 0u) | (size > 2 ? data[2] : 0u) << 8;
  const int format = fixedFormat >= 0 ? fixedFormat : static_cast<int>(control & 7u);
  if (!MakeFormatWriter(format)) return result;

  folder.EmptyOut();
  std::FILE* file = std::fopen(folder.Source().c_str(), "wb");
  if (file == nullptr) std::abort();
  const std::size_t sourceSize = size > kControlBytes ? size - kControlBytes : 0;
  if (sourceSize > 0 && std::fwrite(data + kControlBytes, 1, sourceSize, file) != sourceSize) std::abort();
  if (std::fclose(file) != 0) std::abort();

  FuzzWindow window;
  window.SetSourceName(folder.Source());
  window.SetDestName(folder.Dest());
  window.SetFormatIndex(format);
  window.SetApocrypha((control & 8u) != 0);
  window.SetZRVDraft(true);
  window.CancelAfterTokens = (control & 16u) != 0 ? static_cast<int>(cancelTokens) : -1;

  result.Ran = true;
  result.Outcome = DoConversion(window);
  result.LastMessage = window.LastMessage;
  result.SealWritten = ::access(folder.Seal().c_str(), F_OK) == 0;
  result.Folder = folder.Out();
  if (result.Outcome != ConversionOutcome::Failed && (checkAll || kStructureChecked[format])) {
    result.StructureFault = CheckOutputStructure(format, folder.Out());
  }
  return result;
}

// The format given by MST_FUZZ_FORMAT (0 to kFormatCount - 1), or -1: the control byte chooses.
inline int FixedFuzzFormat() {
  const char* text = std::getenv("MST_FUZZ_FORMAT");
  if (text == nullptr || text[0] < '0' || text[0] >= '0' + kFormatCount || text[1] != 0) return -1;
  return text[0] - '0';
}

}  // namespace mst::fuzz
