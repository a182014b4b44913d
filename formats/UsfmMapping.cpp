/*
 * Builds a Markdown page as one string from two tables: the tag table's USFM column and the text
 * replacements defined here. UsfmMappingDocument appends a fixed introduction, one row per tag,
 * then one row per replacement, keeping the order of each table. The USFM and replacement cells
 * pass through Cell, so their text cannot break a row.
 */
#include "formats/UsfmMapping.h"

#include "source/TagTable.h"

namespace mst {

// These strings are wording for the page, not data to substitute: a row may describe a class of
// bytes or carry a code point label after the character.
const UsfmTextReplacement kUsfmTextReplacements[] = {
    {"\\", "\xE2\x88\x96 (U+2216)", "a backslash begins a marker"},
    {"|", "\xC2\xA6 (U+00A6)", "a bar begins the attributes of a marker"},
    {"~", "\xE2\x88\xBC (U+223C)", "a tilde is a no-break space"},
    {"//", "/ U+2060 /", "two slashes are an optional line break"},
    {"bytes below 32", "a blank", "control characters are not text"},
    {"runs of blanks", "one blank", "USFM reads them as one"},
};

// The header declares the array without a size, so code outside this file needs this count; it
// follows when rows are added.
const int kUsfmTextReplacementCount =
    static_cast<int>(sizeof kUsfmTextReplacements / sizeof kUsfmTextReplacements[0]);

namespace {

// A table cell: "|" would end the cell.
std::string Cell(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    // A lone "|" comes out as "\|", which Markdown shows as a bar inside the cell.
    if (*c == '|') out += "\\|";
    else out += *c;
  }
  // Empty text becomes "-", so the cell is visibly filled.
  return out.empty() ? "-" : out;
}

}  // namespace

std::string UsfmMappingDocument() {
  std::string doc =
      "# From the markup to USFM\n"
      "\n"
      "<!-- Written by build/markup_doc mapping from the USFM column of source/TagList.def and\n"
      "     formats/UsfmMapping.cpp; a test fails when the two differ.\n"
      "     After a change: build/markup_doc mapping > docs/mapping.md -->\n"
      "\n"
      "What the USFM destination (`/U`) writes for every tag of Marked Scripture Text, and what\n"
      "USFM cannot say (\"lost\").\n"
      "\n"
      "Every book is one UTF-8 file named by its USFM code (`GEN.usfm`, ..., `BAK.usfm` for the\n"
      "helps). Character styles are closed before `\\v`, `\\c`, paragraph markers and titles, and\n"
      "opened again after them.\n"
      "\n"
      "| Tag | USFM |\n"
      "|---|---|\n";
  const int column = FormatColumn("USFM");
  char buffer[16];
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    // A negative column must not index Formats; the null then makes every row say "nothing".
    const char* cell = column >= 0 ? info.Formats[column].Text : nullptr;
    doc += "| `";
    doc += TagDisplay(info, buffer, sizeof buffer);
    doc += "` | ";
    // Cell reads through its pointer, so null is replaced before the call.
    doc += Cell(cell != nullptr ? cell : "nothing");
    doc += " |\n";
  }
  // The leading blank line ends the tag table; without it the next sentence would be read as
  // another row.
  doc +=
      "\n"
      "A tag that the markup does not have writes nothing; the text around it is written as usual.\n"
      "\n"
      "## Characters of the text\n"
      "\n"
      "| In the source | In the USFM file | Why |\n"
      "|---|---|---|\n";
  for (const UsfmTextReplacement& row : kUsfmTextReplacements) {
    doc += "| ";
    doc += Cell(row.Source);
    doc += " | ";
    doc += Cell(row.Usfm);
    doc += " | ";
    doc += Cell(row.Why);
    doc += " |\n";
  }
  return doc;
}

}  // namespace mst
