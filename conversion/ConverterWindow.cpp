#include "conversion/ConverterWindow.h"

#include "conversion/Conversion.h"

namespace mst {

ConverterWindow::ConverterWindow() : conversion_(std::make_unique<Conversion>(*this)) {}

ConverterWindow::~ConverterWindow() = default;

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index > 7) return 7;
  return index;
}

}  // namespace mst
