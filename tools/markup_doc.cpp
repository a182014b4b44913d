// Prints docs/markup.md, written from the tag table.
#include <cstdio>

#include "source/MarkupDoc.h"

int main() {
  const std::string doc = mst::MarkupReference();
  return std::fwrite(doc.data(), 1, doc.size(), stdout) == doc.size() ? 0 : 1;
}
