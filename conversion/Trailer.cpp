/*
 * Writes the seal file into the destination folder from the reader's source data, or deletes an
 * earlier one; both take the path from TrailerPath, so a run finds what the one before it wrote
 * there.
 */
#include "conversion/Trailer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/DateText.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Trim.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

std::string TrailerPath(const ConversionState& state) { return DestFolder(state.Self.DestName()) + "seal.txt"; }

}  // namespace

void WriteTrailer(ConversionState& state) {
  if (state.OutFile.IsOpen()) state.OutFile.Close();
  state.OutFile.Create(TrailerPath(state));
  state.OutFile.WriteLine("");
  state.OutFile.WriteLine(" Generated from: " + Trim(state.Self.SourceName()));
  state.OutFile.WriteLine(" Last revised: " + FormatLongDate(state.Reader.SourceDate));
  state.OutFile.WriteLine("");
  // LineHead is scratch space here, as WriteWrapped empties the string it is given.
  state.LineHead = ToAscii(state.Reader.Header4);
  WriteWrapped(state.OutFile, state.LineHead);
  state.OutFile.WriteLine("");
  state.OutFile.Close();
}

void RemoveTrailer(const ConversionState& state) {
  const std::string path = TrailerPath(state);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;  // none to remove
  // Identities are compared, not names, since another path or a link may lead to the source.
  if (IdentityOfPath(path) == state.Reader.SourceFile.Identity()) throw IoError(path, "is the source file");
  // Only a file can vouch: a name that leads to a device holds no seal.
  if (!S_ISREG(info.st_mode)) return;
  // A file that vanished after the stat counts as removed, so ENOENT passes.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw IoError(path, std::string("cannot remove: ") + std::strerror(errno));
  }
}

}  // namespace mst
