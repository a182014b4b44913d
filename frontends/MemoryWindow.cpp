/*
 * Stores each warning as a finished text line and clamps format indexes.
 */
#include "frontends/MemoryWindow.h"

#include "check/Check.h"
#include "source/FormatList.h"

namespace mst {

int ClampFormatIndex(int index) {
  // Every negative index stands for no selection and becomes -1.
  if (index < 0) return -1;
  if (index >= kFormatCount) return kFormatCount - 1;
  return index;
}

void MemoryWindow::ReportWarning(const SourcePlace& place, const std::string& text) {
  Warnings.push_back(FindingLine(Finding{place, Severity::Warning, text}));
}

}  // namespace mst
