/*
 * Runs whole conversions in temporary folders and gives tests the results as plain values. Convert
 * writes the source into a TempDir, drives DoConversion through a TestWindow, and copies messages,
 * warnings and files into a ConversionRun before the folder is removed. The other helpers read,
 * write, split and compare bytes without translating line ends, so a CR LF difference stays
 * visible.
 */
#include "TestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "conversion/Conversion.h"

namespace mst::test {

namespace {

void RemoveTree(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link is unlinked itself and the tree it points to
  // is left alone.
  if (::lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    ::chmod(path.c_str(), 0700);
    if (DIR* dir = ::opendir(path.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      ::closedir(dir);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/mstcnvt-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a null
  // character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() { RemoveTree(path_); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // stat follows links: a folder counts as existing, a link with no target does not.
  return ::stat(path.c_str(), &info) == 0;
}

std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  // A folder that cannot be opened gives an empty map, not an error.
  if (DIR* handle = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(handle)) {
      std::string path = dir + "/" + entry->d_name;
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        files[entry->d_name] = ReadFileBytes(path);
      }
    }
    ::closedir(handle);
  }
  return files;
}

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> SplitCrlf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // "a\r\nb" gives "a" and "b(no CR LF)", while "a\r\n" gives just "a", since the loop stops
      // once start reaches the end.
      lines.push_back(text.substr(start) + "(no CR LF)");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void TestWindow::ProcessMessages() {
  ++LinesSeen;
  // The count is raised first, so with CancelAfterLines at 2 the third call cancels, and with 0
  // the first does.
  if (CancelAfterLines >= 0 && LinesSeen > CancelAfterLines) Converter().Cancel();
}

ConversionRun Convert(const std::string& source, int format, const ConversionOptions& options,
                      const SiteAddresses& sites) {
  TempDir dir;
  const std::string sourcePath = dir / "src.mst";
  WriteFileBytes(sourcePath, source);
  // A folder of its own keeps src.mst out of the files collected below.
  const std::string outDir = dir / "out";
  ::mkdir(outDir.c_str(), 0755);

  TestWindow window;
  window.SetSourceName(sourcePath);
  window.SetDestName(outDir + "/" + options.DestName);
  window.SetFormatIndex(format);
  window.SetApocrypha(options.Apocrypha);
  window.SetZRVDraft(options.ZRVDraft);
  window.CancelAfterLines = options.CancelAfterLines;
  window.Sites = sites;

  ConversionRun run;
  run.Outcome = DoConversion(window);
  run.Messages = window.Messages;
  run.MessagePlaces = window.MessagePlaces;
  run.Warnings = window.Warnings;
  // The files must be read here, after the conversion has ended and before dir goes out of scope
  // and deletes them.
  run.Files = FilesIn(outDir);
  run.LinesSeen = window.LinesSeen;
  return run;
}

void ExpectSameText(const std::string& expected, const std::string& actual, const std::string& what) {
  if (expected == actual) return;
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  int number = 1;
  while (true) {
    // getline cuts at LF alone, so a CR stays in the line and takes part in the comparison. Both
    // texts are read on each pass, so the one that ends first is reported as "(end of file)".
    bool moreA = static_cast<bool>(std::getline(a, lineA));
    bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) break;
    if (!moreA || !moreB || lineA != lineB) {
      ADD_FAILURE() << what << " differs at line " << number << "\n  expected: "
                    << (moreA ? "\"" + lineA + "\"" : "(end of file)")
                    << "\n  actual:   " << (moreB ? "\"" + lineB + "\"" : "(end of file)");
      return;
    }
    ++number;
  }
  // Reached when the lines agree but the bytes do not: "a\n" against "a" reads as one equal line
  // each, so the sizes 2 and 1 are shown instead.
  ADD_FAILURE() << what << " differs in line ends or bytes (" << expected.size() << " bytes expected, "
                << actual.size() << " written)";
}

}  // namespace mst::test
