// Formats whose writers are not yet in the tree. Each writer's own file replaces
// its line here; the driver reports a missing writer as an error.
#include "formats/Formats.h"

namespace mst {

std::unique_ptr<FormatWriter> MakeRtfWriter() { return nullptr; }

}  // namespace mst
