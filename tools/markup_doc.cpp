// Prints docs/markup.md, written from the tag table; with the argument
// "mapping", docs/mapping.md (the tag table's USFM column).
#include <cstdio>
#include <cstring>

#include "formats/UsfmMapping.h"
#include "source/MarkupDoc.h"

int main(int argc, char** argv) {
  const bool mapping = argc > 1 && std::strcmp(argv[1], "mapping") == 0;
  const std::string doc = mapping ? mst::UsfmMappingDocument() : mst::MarkupReference();
  return std::fwrite(doc.data(), 1, doc.size(), stdout) == doc.size() ? 0 : 1;
}
