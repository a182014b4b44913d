/*
 * Gives each window its own conversion and finds the source place that goes with a message.
 */
#include "conversion/ConverterWindow.h"

#include "conversion/Conversion.h"
#include "source/ReadMST.h"

namespace mst {

ConverterWindow::ConverterWindow() : conversion_(std::make_unique<Conversion>(*this)) {}

ConverterWindow::~ConverterWindow() = default;

SourcePlace ConverterWindow::CurrentPlace() const {
  // A replayed place wins over the reader's.
  if (replayPlace_ != nullptr) return *replayPlace_;
  return placeReader_ != nullptr ? placeReader_->Place() : SourcePlace{};
}

}  // namespace mst
