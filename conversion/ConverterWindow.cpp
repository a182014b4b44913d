#include "conversion/ConverterWindow.h"

#include "conversion/Check.h"
#include "source/ReadMST.h"

namespace mst {

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index > 7) return 7;
  return index;
}

SourcePlace ConverterWindow::CurrentPlace() const {
  return placeReader_ != nullptr ? placeReader_->Place() : SourcePlace{};
}

void MemoryWindow::ReportWarning(const SourcePlace& place, const std::string& text) {
  Warnings.push_back(FindingLine(Finding{place, Severity::Warning, text}));
}

}  // namespace mst
