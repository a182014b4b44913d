#include "conversion/ConverterWindow.h"

#include "conversion/Conversion.h"
#include "formats/Formats.h"

namespace mst {

ConverterWindow::ConverterWindow() : conversion_(std::make_unique<Conversion>(*this)) {}

ConverterWindow::~ConverterWindow() = default;

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index >= kFormatCount) return kFormatCount - 1;
  return index;
}

}  // namespace mst
