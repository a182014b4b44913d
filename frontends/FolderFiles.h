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
// unreadable folder has none. A symbolic link counts as the file it leads to
// when links are followed (a kit's files), else not at all (an output folder's,
// where no conversion writes through a link).
using FolderFiles = std::map<std::string, FileStamp>;
enum class FolderLinks { Skip, Follow };
FolderFiles ListFolderFiles(const std::string& folder, FolderLinks links = FolderLinks::Skip);

// The names in after that are new or changed since before, in name order.
std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after);

}  // namespace mst
