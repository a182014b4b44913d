#pragma once

#include <string>

#include "TestSupport.h"
#include "conversion/TextFile.h"
#include "formats/RtfPrologue.h"

namespace mst::test {

// The RTF prologue as WriteRtfPrologue writes it for a title, read back from a file.
inline std::string RtfPrologueFor(const std::string& title) {
  TempDir dir;
  TextFile file;
  file.Create(dir / "prologue.rtf");
  WriteRtfPrologue(file, title);
  file.Close();
  return ReadFileBytes(dir / "prologue.rtf");
}

}  // namespace mst::test
