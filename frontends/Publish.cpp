#include "frontends/Publish.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Paths.h"
#include "base/TextFile.h"
#include "conversion/Conversion.h"
#include "frontends/Driver.h"
#include "frontends/FolderFiles.h"
#include "frontends/FolderLock.h"
#include "frontends/SiteIndex.h"

namespace mst {

namespace {

// Every format a publish writes, one row each, in the order of the table: its
// index, table name, subfolder, the destination's name ("NAME" is the source's
// name without its extension; the per-book formats use only its folder), and the
// kit copied beside the output.
struct PublishFormat {
  int Index;
  const char* Name;
  const char* Folder;
  const char* Destination;
  const char* Kit;
};

const PublishFormat kPublishFormats[] = {
    {0, "plain text", "txt", "NAME.txt", nullptr},
    {1, "daily posts", "queue", "NAME.txt", nullptr},
    {2, "RTF", "rtf", "NAME.rtf", nullptr},
    {3, "tagged source", "mst", "NAME.mst", nullptr},
    {4, "HTML", "htm", "NAME.htm", "site"},
    {5, "Online Bible", "olb", "NAME.txt", nullptr},
    {6, "BibleWorks", "bw", "NAME.txt", nullptr},
    {7, "TeX", "tex", "NAME.tex", "tex"},
    {8, "EPUB", "epub", "NAME.epub", nullptr},
    {9, "USFM", "usfm", "NAME.usfm", nullptr},
};

constexpr int kHtmlFormat = 4;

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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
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
  for (const PublishFormat& format : kPublishFormats) {
    if (name == format.Folder) return true;
  }
  return false;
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

// Removes the files that the last publish listed; only plain names inside the
// format folders count, so a damaged list cannot reach anything else. The
// source itself is never removed.
void RemoveLastPublish(ConverterWindow& window, const std::string& folder, const std::string& source,
                       bool& failed) {
  std::ifstream list(folder + "/" + kPublishList, std::ios::binary);
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string sub = line.substr(0, slash), name = line.substr(slash + 1);
    if (!IsPublishFolder(sub) || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos) {
      continue;
    }
    const std::string path = folder + "/" + line;
    if (SameFile(path, source)) continue;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      window.ShowMessage("Error! " + path + ": cannot remove: " + std::strerror(errno));
      failed = true;
    }
  }
}

// Copies every file of a kit into the output folder; false (with the message
// shown) when the kit is missing or a copy fails.
bool CopyKit(ConverterWindow& window, const std::string& kit, const std::string& into) {
  const FolderFiles files = ListFolderFiles(kit);
  if (files.empty()) {
    window.ShowMessage("Error! " + kit + ": the kit is missing");
    return false;
  }
  for (const auto& entry : files) {
    std::error_code error;
    std::filesystem::copy_file(kit + "/" + entry.first, into + "/" + entry.first,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
      window.ShowMessage("Error! " + into + "/" + entry.first + ": cannot copy: " + error.message());
      return false;
    }
  }
  return true;
}

void WriteList(ConverterWindow& window, const std::string& folder, const std::vector<std::string>& written,
               bool& failed) {
  try {
    TextFile list;
    list.Create(folder + "/" + kPublishList);
    for (const std::string& file : written) list.WriteLine(file);
    list.Close();
  } catch (const std::exception& error) {
    window.ShowMessage(std::string("Error! ") + error.what());
    failed = true;
  }
}

}  // namespace

PublishResult PublishEdition(ConverterWindow& window, const std::string& source, const std::string& folder,
                             bool apocrypha, bool draft, const std::string& kitFolder) {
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
  FolderLock lock;
  std::string reason = MakeFolders(root);  // empty while the publish may go on
  if (!reason.empty()) {
    window.ShowMessage("Error! " + root + ": cannot create the folder: " + reason);
    result.AnyFailed = true;
  } else if (!(reason = LockEdition(lock, root)).empty()) {
    window.ShowMessage("Error! " + root + ": " + reason);
    result.AnyFailed = true;
  } else {
    RemoveLastPublish(window, root, sourcePath, result.AnyFailed);
  }

  for (const PublishFormat& format : kPublishFormats) {
    PublishedFormat row{format.Name, format.Folder, 0, 0, "not run"};
    const std::string sub = root + "/" + format.Folder;
    if (result.Cancelled || sourceMissing || !reason.empty()) {
      result.Formats.push_back(row);
      continue;
    }
    const FolderFiles before = ListFolderFiles(sub);
    const std::string dest = sub + "/" + Replace(format.Destination, "NAME", name);
    bool ok = false;
    const std::string subReason = MakeFolders(sub);
    if (!subReason.empty()) {
      window.ShowMessage("Error! " + sub + ": cannot create the folder: " + subReason);
    } else {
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
        if (ok && format.Kit != nullptr) ok = CopyKit(window, kitFolder + "/" + format.Kit, sub);
        if (ok && format.Index == kHtmlFormat) {
          // The edition's own index over the kit's page, which links every book there is.
          try {
            WriteEditionIndex(sub, sourcePath, ChangedFiles(before, ListFolderFiles(sub)));
          } catch (const std::exception& error) {
            window.ShowMessage(std::string("Error! ") + error.what());
            ok = false;
          }
          result.ExampleAddresses =
              window.Sites.Home == HomeSiteAddress || window.Sites.TypoReport == TypoReportAddress;
        }
      }
    }
    const FolderFiles after = ListFolderFiles(sub);
    for (const std::string& file : ChangedFiles(before, after)) {
      written.push_back(std::string(format.Folder) + "/" + file);
      ++row.Files;
      row.Bytes += after.at(file).Size;
    }
    if (!result.Cancelled) row.Outcome = ok ? "done" : "failed";
    if (!ok && !result.Cancelled) result.AnyFailed = true;
    result.Formats.push_back(row);
  }
  if (reason.empty()) WriteList(window, root, written, result.AnyFailed);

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
