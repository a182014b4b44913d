#pragma once

#include <string>

#include "TestSupport.h"
#include "base/TextFile.h"
#include "formats/RtfPrologue.h"

namespace mst::test {

// The RTF prologue as WriteRtfPrologue writes it for a title and a document
// title (the source's Header1), read back from a file.
inline std::string RtfPrologueFor(const std::string& title, const std::string& documentTitle = "") {
  TempDir dir;
  TextFile file;
  file.Create(dir / "prologue.rtf");
  WriteRtfPrologue(file, title, documentTitle);
  file.Close();
  return ReadFileBytes(dir / "prologue.rtf");
}

}  // namespace mst::test
