#pragma once

#include <memory>

#include "conversion/FormatWriter.h"
#include "source/FormatList.h"

namespace mst {

// The writer of a destination format index from 0 to kFormatCount - 1, or
// nullptr for any other number.
std::unique_ptr<FormatWriter> MakeFormatWriter(int index);

// Each format's writer, from the row of the format list: Make<id>Writer(),
// defined in the writer's own file (MakePlainTextWriter in PlainText.cpp, ...).
#define MST_FORMAT(id, ...) std::unique_ptr<FormatWriter> Make##id##Writer();
#include "source/FormatList.def"
#undef MST_FORMAT

}  // namespace mst
