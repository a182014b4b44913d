#pragma once

#include <memory>

#include "conversion/FormatWriter.h"

namespace mst {

constexpr int kFormatCount = 10;

// The writer of a destination format index from 0 to kFormatCount - 1.
std::unique_ptr<FormatWriter> MakeFormatWriter(int index);

std::unique_ptr<FormatWriter> MakePlainTextWriter();      // 0
std::unique_ptr<FormatWriter> MakeDailyPostWriter();      // 1
std::unique_ptr<FormatWriter> MakeRtfWriter();            // 2
std::unique_ptr<FormatWriter> MakeTaggedSourceWriter();   // 3
std::unique_ptr<FormatWriter> MakeHtmlWriter();           // 4
std::unique_ptr<FormatWriter> MakeOnlineBibleWriter();    // 5
std::unique_ptr<FormatWriter> MakeBibleWorksWriter();     // 6
std::unique_ptr<FormatWriter> MakeTexWriter();            // 7
std::unique_ptr<FormatWriter> MakeEpubWriter();           // 8
std::unique_ptr<FormatWriter> MakeUsfmWriter();           // 9

}  // namespace mst
