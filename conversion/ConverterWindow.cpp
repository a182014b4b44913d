#include "conversion/ConverterWindow.h"

#include "conversion/Conversion.h"

namespace mst {

ConverterWindow::ConverterWindow() : conversion_(std::make_unique<Conversion>(*this)) {}

ConverterWindow::~ConverterWindow() = default;

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index > 9) return 9;
  return index;
}

}  // namespace mst
