#include "formats/UsfmMapping.h"

namespace mst {

const UsfmMappingRow kUsfmMapping[] = {
    // Header fields: written at the top of every book file.
    {"<H1>", "`\\id CODE` followed by the name (and the identifier of `<H2>` in brackets)", ""},
    {"<H2>", "in brackets after the name on the `\\id` line", ""},
    {"<H3>", "`\\rem <H3> ...`", "USFM has no marker for it: a remark"},
    {"<H4>", "`\\rem ...` when the draft-notice option is on, else nothing", "a remark, not printed text"},
    {"<HA>", "`\\rem <HA> ...`", "USFM has no marker for it: a remark"},
    {"<HC>", "`\\rem <HC> ...`", "USFM has no marker for it: a remark"},
    {"<HE>", "`\\rem <HE> ...`", "USFM has no marker for it: a remark"},
    {"<HL>", "`\\rem <HL> ...`", "USFM has no marker for it: a remark"},
    {"<HO>", "`\\rem <HO><HR><HW><HY> ...` (the four fields as the reader joins them)", "a remark"},
    {"<HP>", "`\\rem <HP> ...`", "USFM has no marker for it: a remark"},
    {"<HR>", "with `<HO>`", "a remark"},
    {"<HS>", "`\\rem <HS> ...`", "USFM has no marker for it: a remark"},
    {"<HT>", "`\\rem <HT> ...`", "USFM has no marker for it: a remark"},
    {"<HU>", "`\\cl ...` in the Psalms (the word before every psalm number)", "other books: nothing"},
    {"<HV>", "`\\rem <HV> ...`", "USFM has no marker for it: a remark"},
    {"<HW>", "with `<HO>`", "a remark"},
    {"<HY>", "with `<HO>`", "a remark"},
    {"<H0...>", "nothing: the header ends", ""},
    // Parts of the Bible.
    {"<BO>", "nothing: the books after it are written", ""},
    {"<BN>", "nothing: the books after it are written", ""},
    {"<BA>", "nothing: the books after it are written with the Apocrypha option", ""},
    {"<BI>", "a book file begins (the helps: `BAK.usfm`), without titles", ""},
    {"<ZZ>", "nothing: the text ends", ""},
    // Books, chapters, verses and titles.
    {"<SB...>", "ends the book file; the next one is named by the book's USFM code", ""},
    {"<SC...>", "`\\c N`, then `\\p` or `\\q1` before its first verse",
     "a mark that is not a number from 0 to 255 is left out, with a warning"},
    {"<SV...>", "`\\v N` (a book without a chapter mark gets `\\c 1` first)",
     "a mark that is not a number from 0 to 255 is left out, with a warning"},
    {"<TT>", "the title: `\\toc1` and `\\mt1`; the book file begins at `<Tt>`", ""},
    {"<Tt>", "the book file begins: `\\id`, `\\usfm 3.0`, `\\ide UTF-8`, remarks, `\\h`, `\\toc1`-`\\toc3`, `\\mt1`", ""},
    {"<TN>", "the short title: `\\h` and `\\toc2`", "a short title after `<Tt>` is not written"},
    {"<Tn>", "ends the short title", ""},
    {"<TB>", "`\\ms1` (a book of the Psalms), after the chapter mark that follows it", ""},
    {"<Tb>", "ends the `\\ms1` line", ""},
    {"<TH>", "`\\d` (psalm title)", ""},
    {"<Th>", "ends the `\\d` line", ""},
    {"<TS>", "`\\sp` (speaker), before the verse it stands in", ""},
    {"<Ts>", "ends the `\\sp` line", ""},
    {"<TC>", "nothing: its words are left out, as in every destination", "the left-out text"},
    {"<Tc>", "ends the left-out text", ""},
    // Paragraphs and poetry.
    {"<CM>", "prose `\\p`, poetry `\\q1`; before the first chapter `\\ip` or `\\iq1`; in a note `\\fp`",
     "several in a row make one paragraph"},
    {"<CL>", "prose `\\m`, poetry `\\q2`; before the first chapter `\\im` or `\\iq2`; in a note or title a blank",
     "a line break inside prose becomes a new unindented paragraph"},
    {"<PP>", "poetry: the paragraph tags after it give `\\q1` and `\\q2`", ""},
    {"<Pp>", "prose again: `\\p` and `\\m`", ""},
    {"<JR>", "the paragraph it stands in is right-aligned: `\\pr` (prose), `\\qr` (poetry), `\\ipr` (introduction)", ""},
    {"<Jr>", "ends the right alignment: the text after it starts a new line", ""},
    {"<JL>", "as `<Jr>`", ""},
    // Notes.
    {"<RB>", "nothing", "USFM does not mark where the passage of a note begins"},
    {"<RF>", "`\\f + \\fr C:V \\ft ...` (without a chapter: no `\\fr`)", ""},
    {"<Rf>", "`\\f*`", ""},
    {"<RN>", "nothing: its words are left out, as in every destination", "the left-out note"},
    {"<Rn>", "ends the left-out note", ""},
    // Character styles; inside another one or in a note they take "+" (`\\+add`).
    {"<FI>", "`\\add ...\\add*` (added words)", "italics that are not added words read as added words"},
    {"<Fi>", "closes `\\add`", ""},
    {"<FB>", "`\\bd ...\\bd*`", ""},
    {"<Fb>", "closes `\\bd`", ""},
    {"<FR>", "`\\wj ...\\wj*` (words of Jesus)", ""},
    {"<Fr>", "closes `\\wj`", ""},
    {"<FU>", "`\\em ...\\em*` (emphasis)", "USFM has no underline"},
    {"<Fu>", "closes `\\em`", ""},
};

const int kUsfmMappingCount = static_cast<int>(sizeof kUsfmMapping / sizeof kUsfmMapping[0]);

const UsfmTextReplacement kUsfmTextReplacements[] = {
    {"\\", "\xE2\x88\x96 (U+2216)", "a backslash begins a marker"},
    {"|", "\xC2\xA6 (U+00A6)", "a bar begins the attributes of a marker"},
    {"~", "\xE2\x88\xBC (U+223C)", "a tilde is a no-break space"},
    {"//", "/ U+2060 /", "two slashes are an optional line break"},
    {"bytes below 32", "a blank", "control characters are not text"},
    {"runs of blanks", "one blank", "USFM reads them as one"},
};

const int kUsfmTextReplacementCount =
    static_cast<int>(sizeof kUsfmTextReplacements / sizeof kUsfmTextReplacements[0]);

const UsfmMappingRow* FindUsfmMapping(const std::string& tag) {
  for (const UsfmMappingRow& row : kUsfmMapping) {
    if (tag == row.Tag) return &row;
  }
  return nullptr;
}

namespace {

// A table cell: "|" would end the cell.
std::string Cell(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '|') out += "\\|";
    else out += *c;
  }
  return out.empty() ? "-" : out;
}

}  // namespace

std::string UsfmMappingDocument() {
  std::string doc =
      "# From the markup to USFM\n"
      "\n"
      "What the USFM destination (`/U`) writes for every tag of Marked Scripture Text, and what\n"
      "USFM cannot say. Generated from `formats/UsfmMapping.cpp`; the unit tests fail when this file\n"
      "and the table differ (rebuild and run `build/tests/mstcnvt_tests --gtest_filter=UsfmMapping.*`\n"
      "with `MST_WRITE_MAPPING=1` to rewrite it).\n"
      "\n"
      "Every book is one UTF-8 file named by its USFM code (`GEN.usfm`, ..., `BAK.usfm` for the\n"
      "helps). Character styles are closed before `\\v`, `\\c`, paragraph markers and titles, and\n"
      "opened again after them.\n"
      "\n"
      "| Tag | USFM | What is lost |\n"
      "|---|---|---|\n";
  for (const UsfmMappingRow& row : kUsfmMapping) {
    doc += "| `";
    doc += row.Tag;
    doc += "` | ";
    doc += Cell(row.Usfm);
    doc += " | ";
    doc += Cell(row.Drops);
    doc += " |\n";
  }
  doc +=
      "\n"
      "A tag that no row names writes nothing; the text around it is written as usual.\n"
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
