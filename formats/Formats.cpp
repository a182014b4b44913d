#include "formats/Formats.h"

namespace mst {

namespace {

using WriterFactory = std::unique_ptr<FormatWriter> (*)();

// One factory per row of the format list, in its order.
constexpr WriterFactory kWriterFactories[] = {
#define MST_FORMAT(id, ...) &Make##id##Writer,
#include "source/FormatList.def"
#undef MST_FORMAT
};

}  // namespace

std::unique_ptr<FormatWriter> MakeFormatWriter(int index) {
  if (index < 0 || index >= kFormatCount) return nullptr;
  return kWriterFactories[index]();
}

}  // namespace mst
