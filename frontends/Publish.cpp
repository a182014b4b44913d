#include "frontends/Publish.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/Trim.h"
#include "conversion/Conversion.h"
#include "frontends/Driver.h"
#include "frontends/FolderFiles.h"
#include "frontends/FolderLock.h"
#include "frontends/PublishPdf.h"
#include "frontends/SiteIndex.h"
#include "source/FormatList.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

// A publish converts into every format of the format list, in its order (each
// row names the format's folder and destination: "NAME" is the source's name
// without its extension, and the per-book formats use only the folder), and then
// runs the steps that are no format, these rows, in their order.

// First the kits: each is copied from the kit folder into the folder of a
// format that is done, and its files count in that format's row.
struct KitStep {
  const char* Kit;
  Format Into;
};

const KitStep kKitSteps[] = {
    {"site", Format::Html},  // the style sheet, script, index and glossary that the pages expect
    {"tex", Format::Tex},    // the macros the books call and a main file that typesets them
};

// Then the steps with a folder and a row of their own, after the formats' rows.
struct StepRun {
  ConverterWindow& Window;
  PublishResult& Result;
  const std::string& Source;  // the source's path
  const std::string& Root;    // the edition's folder
  int RootFolder;             // the edition's folder, open
  const OutputRules& Rules;   // how the step writes its files
  const std::string& Dest;    // the step's file in its folder
};
void TypesetRow(const StepRun& run, PublishedFormat& row, std::vector<std::string>& written);

struct RowStep {
  const char* Name;
  const char* Folder;
  const char* File;
  // Runs the step: sets the row's outcome and counts, and adds what it wrote ("folder/file").
  void (*Run)(const StepRun& run, PublishedFormat& row, std::vector<std::string>& written);
};

const RowStep kRowSteps[] = {
    {"PDF", "pdf", "NAME.pdf", TypesetRow},  // the TeX edition typeset (PublishPdf.cpp)
};

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates a folder and its missing parents; the reason of a failure, or empty.
std::string MakeFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return error.message();
  if (!IsDirectory(path)) return std::strerror(ENOTDIR);
  return std::string();
}

std::string EditionName(const std::string& source) {
  std::string name = PlatformPath(Trim(source));
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

bool IsPublishFolder(const std::string& name) {
  for (const RowStep& step : kRowSteps) {
    if (name == step.Folder) return true;
  }
  return FormatOfFolder(name) >= 0;
}

// A line of the list that can be removed: "FOLDER/NAME" with a format's folder
// and a plain name, so that a damaged list cannot reach anything else.
bool IsListedName(const std::string& line) {
  const std::size_t slash = line.find('/');
  if (slash == std::string::npos) return false;
  const std::string name = line.substr(slash + 1);
  return IsPublishFolder(line.substr(0, slash)) && !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos;
}

// Locks the edition's folder while a publish runs there, so that a second
// publish into it cannot remove the files the first is writing (each format's
// run locks its own subfolder besides). The reason it cannot, or empty.
std::string LockEdition(FolderLock& lock, const std::string& folder) {
  switch (lock.Take(folder)) {
    case FolderLock::Result::Held: return std::string();
    case FolderLock::Result::Busy: return "another publish is writing here";
    default: return std::string("cannot lock: ") + std::strerror(lock.Error());
  }
}

void Warn(ConverterWindow& window, const std::string& path, const std::string& reason) {
  window.ShowMessage("Warning: " + path + ": " + reason);
}

bool WriteAllTo(int descriptor, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The names the last publish listed. The list is read only when it is a
// regular file: a link is not followed, and a FIFO or a device is not opened
// for long enough to wait on it.
std::vector<std::string> ReadLastList(ConverterWindow& window, int root, const std::string& rootName) {
  std::vector<std::string> names;
  const std::string path = rootName + "/" + kPublishList;
  // Looked at first, so that a device in its place is not even opened.
  struct stat info {};
  if (::fstatat(root, kPublishList, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode) &&
      !S_ISLNK(info.st_mode)) {
    Warn(window, path, "not read: it is not a regular file");
    return names;
  }
  const int list = ::openat(root, kPublishList, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (list < 0) {
    if (errno == ELOOP) {
      Warn(window, path, "not read: it is a symbolic link");
    } else if (errno != ENOENT) {
      Warn(window, path, std::string("not read: ") + std::strerror(errno));
    }
    return names;
  }
  std::string text;
  if (::fstat(list, &info) != 0 || !S_ISREG(info.st_mode)) {
    Warn(window, path, "not read: it is not a regular file");
  } else {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t count = ::read(list, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) Warn(window, path, std::string("not read to its end: ") + std::strerror(errno));
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
    }
  }
  ::close(list);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line);
    start = end + 1;
  }
  return names;
}

// Removes one listed name below the edition's folder. Each folder on the way
// is opened without following a symbolic link, so a subfolder that is a link
// out of the folder leads nowhere: the name is left alone with a warning. The
// source itself is never removed.
void RemoveBelow(ConverterWindow& window, int root, const std::string& rootName, const std::string& name,
                 const FileIdentity& source, bool& failed) {
  const std::string path = rootName + "/" + name;
  int folder = ::dup(root);
  if (folder < 0) return;
  std::size_t start = 0;
  for (std::size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string component = name.substr(start, slash - start);
    const int next = ::openat(folder, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(folder);
    if (next < 0) {
      if (error == ELOOP || error == ENOTDIR) {
        Warn(window, path, "not removed: " + name.substr(0, slash) + " is not a folder of this edition");
      } else if (error != ENOENT) {
        window.ShowMessage("Error! " + path + ": cannot remove: " + std::strerror(error));
        failed = true;
      }
      return;
    }
    folder = next;
  }
  const std::string last = name.substr(start);
  struct stat info {};
  if (::fstatat(folder, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    FileIdentity identity;
    identity.Known = true;
    identity.Device = static_cast<std::uint64_t>(info.st_dev);
    identity.Inode = static_cast<std::uint64_t>(info.st_ino);
    if (!(identity == source) && ::unlinkat(folder, last.c_str(), 0) != 0 && errno != ENOENT) {
      window.ShowMessage("Error! " + path + ": cannot remove: " + std::strerror(errno));
      failed = true;
    }
  }
  ::close(folder);
}

// Writes text to a new file beside the list, syncs it and renames it over the
// list: the list is replaced whole or not at all, and a link or a FIFO in its
// place is replaced, never written through. The reason of a failure, or empty.
std::string ReplaceList(int root, const std::string& text) {
  std::string temporary;
  int file = -1;
  for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
    temporary = std::string(".") + kPublishList + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    file = ::openat(root, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) return std::string("cannot create a file beside it: ") + std::strerror(errno);
  const bool written = WriteAllTo(file, text) && ::fsync(file) == 0;
  const int error = errno;
  if (::close(file) != 0 || !written) {
    ::unlinkat(root, temporary.c_str(), 0);
    return std::string("cannot write: ") + std::strerror(written ? errno : error);
  }
  if (::renameat(root, temporary.c_str(), root, kPublishList) != 0) {
    const int renameError = errno;
    ::unlinkat(root, temporary.c_str(), 0);
    return std::string("cannot replace: ") + std::strerror(renameError);
  }
  ::fsync(root);  // the rename itself, on the disk
  return std::string();
}

// The list while a publish runs: each file's name is appended before the file
// is created, so that whatever cuts the publish short (a kill, a full disk, a
// crash), the next publish knows every file this one made. At the end the list
// is replaced by the files that the publish wrote.
class PublishList : public OutputWatch {
 public:
  PublishList(std::string rootName, const PublishFileHook& onListed)
      : rootName_(std::move(rootName)), onListed_(onListed) {}
  PublishList(const PublishList&) = delete;
  PublishList& operator=(const PublishList&) = delete;
  ~PublishList() override {
    if (list_ >= 0) ::close(list_);
  }

  // Opens the list of the edition's folder for appending; one that is not a
  // plain regular file of its own (a link, a FIFO, a file with other names) is
  // replaced by an empty one first.
  std::string Open(int root) {
    root_ = root;
    struct stat info {};
    if (::fstatat(root_, kPublishList, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !(S_ISREG(info.st_mode) && info.st_nlink == 1)) {
      const std::string reason = ReplaceList(root_, std::string());
      if (!reason.empty()) return reason;
    }
    list_ = ::openat(root_, kPublishList, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (list_ < 0) return std::string("cannot open: ") + std::strerror(errno);
    if (::fstat(list_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
      return "cannot open: it is not a regular file of its own";
    }
    return std::string();
  }

  std::string BeforeCreate(const std::string& path) override {
    const std::string prefix = rootName_ + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return "lies outside the edition's folder";
    const std::string name = path.substr(prefix.size());
    // The list holds a name a line.
    if (name.find_first_of("\r\n") != std::string::npos) return "a line end in the name cannot be listed";
    // A writer may create its files on a thread of its own.
    std::lock_guard<std::mutex> hold(mutex_);
    if (listed_.insert(name).second) {
      if (!WriteAllTo(list_, name + "\r\n")) {
        return rootName_ + "/" + kPublishList + ": cannot write: " + std::strerror(errno);
      }
      order_.push_back(name);
      if (onListed_) onListed_(name);
    }
    return std::string();
  }

  // Once a format is done: what was appended is on the disk.
  void Sync() {
    if (list_ >= 0) ::fsync(list_);
  }

  // The list of this publish: the files it wrote, then any listed but not found.
  std::string Finish(const std::vector<std::string>& written) {
    std::string text;
    std::set<std::string> seen;
    for (const std::string& name : written) {
      if (seen.insert(name).second) text += name + "\r\n";
    }
    for (const std::string& name : order_) {
      if (seen.insert(name).second) text += name + "\r\n";
    }
    return ReplaceList(root_, text);
  }

 private:
  std::string rootName_;
  const PublishFileHook& onListed_;
  int root_ = -1;
  int list_ = -1;
  std::mutex mutex_;  // over the list's file and the names below
  std::set<std::string> listed_;
  std::vector<std::string> order_;
};

// A format's subfolder, made when it is missing (unless the format makes it
// itself, when it has something to write). One that is a symbolic link or no
// folder fails its format: nothing is written or removed through it. The
// reason, or empty.
enum class Missing { Make, Leave };
std::string FormatFolder(int root, const char* name, Missing missing = Missing::Make) {
  struct stat info {};
  if (::fstatat(root, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return std::strerror(errno);
    if (missing == Missing::Leave) return std::string();
    if (::mkdirat(root, name, 0777) != 0 && errno != EEXIST) return std::string("cannot create the folder: ") + std::strerror(errno);
    if (::fstatat(root, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return "is a symbolic link: nothing is written through it";
  if (!S_ISDIR(info.st_mode)) return "is not a folder";
  return std::string();
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

// Copies every file of a kit into the output folder, each written as every
// output file is; false (with the message shown) when the kit is missing or a copy fails.
bool CopyKit(ConverterWindow& window, const std::string& kit, const std::string& into, const OutputRules& rules) {
  const FolderFiles files = ListFolderFiles(kit, FolderLinks::Follow);
  if (files.empty()) {
    window.ShowMessage("Error! " + kit + ": the kit is missing");
    return false;
  }
  for (const auto& entry : files) {
    std::string text;
    if (!ReadWholeFile(kit + "/" + entry.first, text)) {
      window.ShowMessage("Error! " + kit + "/" + entry.first + ": cannot read: " + std::strerror(errno));
      return false;
    }
    try {
      TextFile copy;
      copy.FollowRules(rules);
      copy.Create(into + "/" + entry.first);
      copy.Write(text);
      copy.Close();
    } catch (const std::exception& error) {
      window.ShowMessage(std::string("Error! ") + error.what());
      return false;
    }
  }
  return true;
}

// While a publish runs, the window's conversions tell the list of each file.
class WatchedConversions {
 public:
  WatchedConversions(ConverterWindow& window, OutputWatch* watch) : window_(window) {
    window_.Converter().SetOutputWatch(watch);
  }
  ~WatchedConversions() { window_.Converter().SetOutputWatch(nullptr); }

 private:
  ConverterWindow& window_;
};

// The PDF row: the TeX row's edition of this publish typeset, when that row is
// done (its kit copied). Plain TeX not installed leaves the row not run and the
// outcome as it is. Its folder is checked as every format's is, and its files
// written as every output file is (rules).
void TypesetRow(const StepRun& run, PublishedFormat& row, std::vector<std::string>& written) {
  const std::string sub = run.Root + "/" + row.Folder;
  if (run.Result.Formats[IndexOf(Format::Tex)].Outcome != "done") {
    row.Outcome = "not run: the TeX edition was not made";
    return;
  }
  const std::string subReason = FormatFolder(run.RootFolder, row.Folder.c_str(), Missing::Leave);
  if (!subReason.empty()) {
    run.Window.ShowMessage("Error! " + sub + ": " + subReason);
    row.Outcome = "failed";
    run.Result.AnyFailed = true;
    return;
  }
  const FolderFiles before = ListFolderFiles(sub);
  PdfJob job;
  job.TexFolder = run.Root + "/" + kFormats[IndexOf(Format::Tex)].Folder;
  job.PdfFile = run.Dest;
  job.Source = run.Source;
  job.Rules = run.Rules;
  const PdfOutcome pdf = TypesetPdf(run.Window, job);
  row.Outcome = pdf.Text;
  if (pdf.Result == PdfOutcome::Kind::Failed) run.Result.AnyFailed = true;
  if (pdf.Result == PdfOutcome::Kind::Cancelled) run.Result.Cancelled = true;
  const FolderFiles after = ListFolderFiles(sub);
  for (const std::string& file : ChangedFiles(before, after)) {
    written.push_back(std::string(row.Folder) + "/" + file);
    ++row.Files;
    row.Bytes += after.at(file).Size;
  }
}

}  // namespace

PublishResult PublishEdition(ConverterWindow& window, const std::string& source, const std::string& folder,
                             bool apocrypha, bool draft, const std::string& kitFolder,
                             const PublishFileHook& onListed) {
  PublishResult result;
  const std::string keptSource = window.SourceName(), keptDest = window.DestName();
  const int keptFormat = window.FormatIndex();
  const bool keptApocrypha = window.Apocrypha(), keptDraft = window.ZRVDraft();

  std::string root = PlatformPath(Trim(folder));
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string sourcePath = PlatformPath(Trim(source));
  const std::string name = EditionName(source);

  std::vector<std::string> written;  // "sub/file", for the list
  bool sourceMissing = false;         // then the other formats are not tried
  bool sourceFault = false;           // a mistake of the source ended a conversion: every format fails
  FolderLock lock;
  PublishList list(root, onListed);
  // A source that cannot be opened removes nothing: a mistyped name must not
  // cost the last edition. It stays open while the last publish's files go, so
  // that it is known by its file, whatever name leads to it.
  SourceLineReader probe;
  std::string reason;  // empty while the publish may go on
  if (!probe.Open(sourcePath, reason)) {
    window.ShowMessage("Cannot open source file: " + Trim(source) + ": " + reason);
    result.AnyFailed = true;
    sourceMissing = true;
    reason.clear();
  } else if (!(reason = MakeFolders(root)).empty()) {
    window.ShowMessage("Error! " + root + ": cannot create the folder: " + reason);
    result.AnyFailed = true;
  } else if (!(reason = LockEdition(lock, root)).empty()) {
    window.ShowMessage("Error! " + root + ": " + reason);
    result.AnyFailed = true;
  } else {
    for (const std::string& line : ReadLastList(window, lock.Descriptor(), root)) {
      if (IsListedName(line)) RemoveBelow(window, lock.Descriptor(), root, line, probe.Identity(), result.AnyFailed);
    }
    if (!(reason = list.Open(lock.Descriptor())).empty()) {
      window.ShowMessage("Error! " + root + "/" + kPublishList + ": " + reason);
      result.AnyFailed = true;
    }
  }
  probe.Close();
  WatchedConversions watched(window, &list);
  OutputRules kitRules;
  kitRules.Refused = probe.Identity();
  kitRules.Watch = &list;

  // What each format's folder held before the publish wrote there; the row of a
  // format whose folder could be used counts its files once the kits are copied.
  std::vector<FolderFiles> before(kFormatCount);
  std::vector<bool> counted(kFormatCount, false), completed(kFormatCount, false);
  bool first = true;
  for (const FormatInfo& format : kFormats) {
    PublishedFormat row{format.Name, format.Folder, 0, 0, "not run"};
    const std::string sub = root + "/" + format.Folder;
    if (sourceMissing && first) row.Outcome = "failed";
    first = false;
    if (result.Cancelled || sourceMissing || !reason.empty()) {
      result.Formats.push_back(row);
      continue;
    }
    // Reported once, by the first conversion; the other formats would meet it too.
    if (sourceFault) {
      row.Outcome = "failed";
      result.Formats.push_back(row);
      continue;
    }
    bool ok = false;
    const std::string subReason = FormatFolder(lock.Descriptor(), format.Folder);
    const std::string dest = sub + "/" + Replace(format.File, "NAME", name);
    if (!subReason.empty()) {
      window.ShowMessage("Error! " + sub + ": " + subReason);
    } else {
      counted[format.Index] = true;
      before[format.Index] = ListFolderFiles(sub);
      window.SetSourceName(source);
      window.SetDestName(dest);
      window.SetFormatIndex(format.Index);
      window.SetApocrypha(apocrypha);
      window.SetZRVDraft(draft);
      if (window.FormatIndex() != format.Index) {
        window.ShowMessage("Error! destination format " + std::to_string(format.Index) + " cannot be selected");
      } else {
        const ConversionOutcome outcome = DoConversion(window);
        if (outcome == ConversionOutcome::Cancelled) {
          result.Cancelled = true;
          row.Outcome = "cancelled";
        }
        ok = outcome == ConversionOutcome::Completed;
        sourceMissing = outcome == ConversionOutcome::SourceNotOpened;
        sourceFault = window.Converter().SourceFault();
      }
      list.Sync();
    }
    completed[format.Index] = ok;
    if (!result.Cancelled) row.Outcome = ok ? "done" : "failed";
    if (!ok && !result.Cancelled) result.AnyFailed = true;
    result.Formats.push_back(row);
  }

  for (const KitStep& step : kKitSteps) {
    const int index = IndexOf(step.Into);
    if (!completed[index]) continue;
    if (!CopyKit(window, kitFolder + "/" + step.Kit, root + "/" + kFormats[index].Folder, kitRules)) {
      result.Formats[index].Outcome = "failed";
      result.AnyFailed = true;
    }
    list.Sync();
  }
  // The edition's own index over the site kit's page, which links every book there is.
  const int html = IndexOf(Format::Html);
  if (completed[html] && result.Formats[html].Outcome == "done") {
    const std::string pages = root + "/" + kFormats[html].Folder;
    try {
      WriteEditionIndex(pages, sourcePath, ChangedFiles(before[html], ListFolderFiles(pages)), kitRules);
    } catch (const std::exception& error) {
      window.ShowMessage(std::string("Error! ") + error.what());
      result.Formats[html].Outcome = "failed";
      result.AnyFailed = true;
    }
    list.Sync();
    result.ExampleAddresses = window.Sites.Home == HomeSiteAddress || window.Sites.TypoReport == TypoReportAddress;
  }
  for (const FormatInfo& format : kFormats) {
    if (!counted[format.Index]) continue;
    PublishedFormat& row = result.Formats[format.Index];
    const FolderFiles after = ListFolderFiles(root + "/" + format.Folder);
    for (const std::string& file : ChangedFiles(before[format.Index], after)) {
      written.push_back(std::string(format.Folder) + "/" + file);
      ++row.Files;
      row.Bytes += after.at(file).Size;
    }
  }

  for (const RowStep& step : kRowSteps) {
    PublishedFormat row{step.Name, step.Folder, 0, 0, "not run"};
    if (sourceFault) {
      row.Outcome = "failed";
    } else if (!result.Cancelled && !sourceMissing && reason.empty()) {
      const std::string dest = root + "/" + step.Folder + "/" + Replace(step.File, "NAME", name);
      step.Run(StepRun{window, result, sourcePath, root, lock.Descriptor(), kitRules, dest}, row, written);
      list.Sync();
    }
    result.Formats.push_back(row);
  }
  if (lock.Descriptor() >= 0 && reason.empty()) {
    const std::string listReason = list.Finish(written);
    if (!listReason.empty()) {
      window.ShowMessage("Error! " + root + "/" + kPublishList + ": " + listReason);
      result.AnyFailed = true;
    }
  }

  window.SetSourceName(keptSource);
  window.SetDestName(keptDest);
  window.SetFormatIndex(keptFormat);
  window.SetApocrypha(keptApocrypha);
  window.SetZRVDraft(keptDraft);
  return result;
}

std::string PublishTable(const PublishResult& result) {
  std::string table;
  char line[160];
  std::snprintf(line, sizeof line, "%-14s %-7s %6s %12s  %s\n", "Format", "Folder", "Files", "Bytes", "Outcome");
  table += line;
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  for (const PublishedFormat& row : result.Formats) {
    std::snprintf(line, sizeof line, "%-14s %-7s %6zu %12llu  %s\n", row.Name.c_str(), row.Folder.c_str(), row.Files,
                  static_cast<unsigned long long>(row.Bytes), row.Outcome.c_str());
    table += line;
    files += row.Files;
    bytes += row.Bytes;
  }
  std::snprintf(line, sizeof line, "%-14s %-7s %6zu %12llu  %s\n", "total", "", files,
                static_cast<unsigned long long>(bytes),
                result.Cancelled ? "cancelled" : result.AnyFailed ? "failed" : "done");
  table += line;
  if (result.ExampleAddresses) {
    table += std::string("The HTML pages link to the example sites ") + HomeSiteAddress + " and " +
             TypoReportAddress + ": set HomeSiteAddress and TypoReportAddress in the settings file's [MSTCnvt].\n";
  }
  return table;
}

}  // namespace mst
