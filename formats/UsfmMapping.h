#pragma once

#include <string>

namespace mst {

// One tag of the markup and what the USFM writer makes of it. docs/mapping.md
// is generated from these rows (UsfmMappingDocument), and a test keeps the two
// in step.
struct UsfmMappingRow {
  const char* Tag;    // the tag as the source writes it; "<SB...>" for the marks with an argument
  const char* Usfm;   // its USFM form
  const char* Drops;  // what USFM cannot say, or "" when nothing is lost
};

extern const UsfmMappingRow kUsfmMapping[];
extern const int kUsfmMappingCount;

// Characters of the text that USFM reads as markup, and what the writer puts instead.
struct UsfmTextReplacement {
  const char* Source;  // as it stands in the text
  const char* Usfm;    // UTF-8
  const char* Why;
};

extern const UsfmTextReplacement kUsfmTextReplacements[];
extern const int kUsfmTextReplacementCount;

// The row of a tag, or null.
const UsfmMappingRow* FindUsfmMapping(const std::string& tag);

// The text of docs/mapping.md.
std::string UsfmMappingDocument();

}  // namespace mst
