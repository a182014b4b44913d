#include "conversion/ConverterWindow.h"

#include "conversion/Check.h"
#include "conversion/Conversion.h"
#include "formats/Formats.h"
#include "source/ReadMST.h"

namespace mst {

ConverterWindow::ConverterWindow() : conversion_(std::make_unique<Conversion>(*this)) {}

ConverterWindow::~ConverterWindow() = default;

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index >= kFormatCount) return kFormatCount - 1;
  return index;
}

SourcePlace ConverterWindow::CurrentPlace() const {
  if (replayPlace_ != nullptr) return *replayPlace_;
  return placeReader_ != nullptr ? placeReader_->Place() : SourcePlace{};
}

void MemoryWindow::ReportWarning(const SourcePlace& place, const std::string& text) {
  Warnings.push_back(FindingLine(Finding{place, Severity::Warning, text}));
}

}  // namespace mst
