#include "formats/Formats.h"

namespace mst {

std::unique_ptr<FormatWriter> MakeFormatWriter(int index) {
  switch (index) {
    case 0: return MakePlainTextWriter();
    case 1: return MakeDailyPostWriter();
    case 2: return MakeRtfWriter();
    case 3: return MakeTaggedSourceWriter();
    case 4: return MakeHtmlWriter();
    case 5: return MakeOnlineBibleWriter();
    case 6: return MakeBibleWorksWriter();
    case 7: return MakeTexWriter();
    case 8: return MakeEpubWriter();
    case 9: return MakeUsfmWriter();
    default: return nullptr;
  }
}

}  // namespace mst
