#include "conversion/ConverterWindow.h"

namespace mst {

int ClampFormatIndex(int index) {
  if (index < 0) return -1;
  if (index > 7) return 7;
  return index;
}

}  // namespace mst
