#pragma once

#include <string>

namespace mst {

// An advisory lock on a folder (flock on the folder itself): it leaves no file
// behind and ends with the process, so a crash leaves no stale lock. A second
// lock on the same folder, from another process or another descriptor of this
// one, is refused at once.
class FolderLock {
 public:
  enum class Result { Held, Busy, NotOpened, Failed };

  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Busy: another lock holds the folder. NotOpened and Failed leave the reason
  // in Error() (of opening the folder, or of the lock).
  Result Take(const std::string& folder);
  int Error() const { return error_; }
  // The locked folder, open while the lock is held (-1 otherwise): names below
  // it are opened relative to it, so that a folder renamed or replaced meanwhile
  // is not the one written.
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
  int error_ = 0;
};

}  // namespace mst
