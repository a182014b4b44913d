#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mst {

// What tells one state of a file from another: its size and its last change.
struct FileStamp {
  std::uint64_t Size = 0;
  std::int64_t ChangedNs = 0;
  bool operator==(const FileStamp& other) const {
    return Size == other.Size && ChangedNs == other.ChangedNs;
  }
};

// The regular files of a folder (not its subfolders), by name; a missing or
// unreadable folder has none.
using FolderFiles = std::map<std::string, FileStamp>;
FolderFiles ListFolderFiles(const std::string& folder);

// The names in after that are new or changed since before, in name order.
std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after);

}  // namespace mst
