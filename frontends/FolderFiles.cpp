/*
 * Lists a folder's regular files with their size and change time, and compares two such lists to
 * find the names that appeared or changed between them.
 */
#include "frontends/FolderFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace mst {

FolderFiles ListFolderFiles(const std::string& folder, FolderLinks links) {
  FolderFiles files;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return files;
  const int descriptor = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    const int flags = links == FolderLinks::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // An entry deleted since readdir, or a dangling link that is followed, fails here and is
    // skipped; "." and ".." drop out as directories.
    if (::fstatat(descriptor, name.c_str(), &info, flags) != 0 || !S_ISREG(info.st_mode)) continue;
    files[name] = FileStamp{static_cast<std::uint64_t>(info.st_size),
                            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  ::closedir(dir);
  return files;
}

std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after) {
  std::vector<std::string> changed;
  for (const auto& [name, stamp] : after) {
    const auto old = before.find(name);
    // A file that is only in before, so deleted since, is not reported.
    if (old == before.end() || !(old->second == stamp)) changed.push_back(name);
  }
  return changed;
}

}  // namespace mst
