/*
 * Holds a folder through an flock on its open descriptor; nothing unlocks explicitly, closing the
 * descriptor does it.
 */
#include "frontends/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace mst {

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

FolderLock::Result FolderLock::Take(const std::string& folder) {
  // Taking again drops the earlier lock, even if the new one fails.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) {
    error_ = errno;
    return Result::NotOpened;
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
  // Saved before close, which may overwrite errno.
  error_ = errno;
  ::close(descriptor_);
  descriptor_ = -1;
  return error_ == EWOULDBLOCK ? Result::Busy : Result::Failed;
}

}  // namespace mst
