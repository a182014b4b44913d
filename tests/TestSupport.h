#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"
#include "frontends/Driver.h"
#include "frontends/MemoryWindow.h"

namespace mst::test {

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Every regular file of a directory (not recursive), by name.
std::map<std::string, std::string> FilesIn(const std::string& dir);

// Joins lines with CR LF, each line ended: Crlf({"a", "b"}) == "a\r\nb\r\n".
std::string Crlf(const std::vector<std::string>& lines);
// The lines of a text split at CR LF; a last line without one is marked
// "(no CR LF)", so that a comparison shows it.
std::vector<std::string> SplitCrlf(const std::string& text);

// A test window: presses Cancel after a given number of lines when asked (the
// token loop lets it take its messages at each line start; LinesSeen counts
// those calls).
class TestWindow : public MemoryWindow {
 public:
  void ProcessMessages() override;
  int CancelAfterLines = -1;  // -1: never
  int LinesSeen = 0;
};

struct ConversionRun {
  ConversionOutcome Outcome = ConversionOutcome::Completed;
  std::vector<std::string> Messages;
  std::vector<SourcePlace> MessagePlaces;  // the place shown with each message (none: not known)
  std::vector<std::string> Warnings;  // "PATH:LINE:COL: warning: TEXT", then the summary
  std::map<std::string, std::string> Files;  // the destination folder's files, seal.txt included
  int LinesSeen = 0;
};

struct ConversionOptions {
  std::string DestName = "out.txt";  // file name inside the destination folder
  bool Apocrypha = false;
  bool ZRVDraft = true;
  int CancelAfterLines = -1;
};

// Writes source to a temporary "src.mst", converts it into a fresh destination
// folder in the given format, and collects what was written.
// sites: the web addresses that a settings file gives the window.
ConversionRun Convert(const std::string& source, int format, const ConversionOptions& options = {},
                      const SiteAddresses& sites = SiteAddresses());

// Sets an environment variable for one scope, then puts it back as it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // Unsets it.
  explicit ScopedEnv(const char* name) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Fails with the first differing line (and both texts) when the bytes differ.
void ExpectSameText(const std::string& expected, const std::string& actual, const std::string& what);

}  // namespace mst::test
