#pragma once

#include <string>

namespace mst {

// What the USFM writer makes of each tag is its column of the tag table
// (source/TagList.def). docs/mapping.md is written from that column and the
// characters below (UsfmMappingDocument; build/markup_doc mapping prints it),
// and a test fails when the page and the code differ.

// Characters of the text that USFM reads as markup, and what the writer puts instead.
struct UsfmTextReplacement {
  const char* Source;  // as it stands in the text
  const char* Usfm;    // UTF-8
  const char* Why;
};

extern const UsfmTextReplacement kUsfmTextReplacements[];
extern const int kUsfmTextReplacementCount;

// The text of docs/mapping.md.
std::string UsfmMappingDocument();

}  // namespace mst
