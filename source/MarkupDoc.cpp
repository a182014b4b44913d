/*
 * Builds the markup reference as one Markdown string, in which fixed prose alternates with tables
 * made from kTagTable, kFormats and kFindings. MarkupReference appends the sections in page order
 * and walks the tag table once for each of its four tag tables, each with its own choice of rows
 * and columns. Small helpers turn one field of a row into cell text, and FindingsTable makes the
 * rows of the findings list. Nothing is kept between calls and no file is touched, so the same
 * lists give the same page.
 */
#include "source/MarkupDoc.h"

#include <string_view>

#include "source/Findings.h"
#include "source/TagTable.h"

namespace mst {

namespace {

// A table cell: "|" escaped; text with tags in code style, so "<" shows as it is
// (a cell with code spans of its own has them where they belong).
std::string Cell(const char* text, const char* none = "") {
  // Only a null text is replaced by none; an empty one stays an empty cell.
  std::string cell = text != nullptr ? text : none;
  std::string out;
  for (char c : cell) {
    // A bare bar would end the cell, so "a|b" becomes "a\|b".
    if (c == '|') out += '\\';
    out += c;
  }
  // The whole cell is wrapped or nothing is: "<Fi>" gets backquotes around it, but a text that
  // already holds a backquote stays as it is, since a second pair would break up its own code
  // spans.
  if (out.find('<') != std::string::npos && out.find('`') == std::string::npos) out = "`" + out + "`";
  return out;
}

// The buffer is room for TagDisplay to write in and ends with this call, so the text is copied
// into a string before the return.
std::string TagCell(const TagInfo& info) {
  char buffer[16];
  return "`" + std::string(TagDisplay(info, buffer, sizeof buffer)) + "`";
}

const char* WhereText(const TagInfo& info) {
  return info.Where == TagPlace::Header ? "header part" : "text";
}

// A scope without a case gives an empty cell, so a new SpanScope value needs its words here.
// MarkupReference leaves out SpanScope::None before it asks.
const char* ScopeText(SpanScope scope) {
  switch (scope) {
    case SpanScope::SyncMark: return "the next book, chapter or verse mark";
    case SpanScope::BookMark: return "the next book mark";
    default: return "";
  }
}

// Every rule but Strict reads as "warning", PairRule::None too; a caller that wants other words
// for None must test for it first.
const char* RuleText(PairRule rule) { return rule == PairRule::Strict ? "error" : "warning"; }

// The rows of the findings list; a run of rows with the same doc text is one row.
std::string FindingsTable() {
  // Compares the characters, not the pointers. A null Doc equals nothing, not even another null,
  // and is tested first because a string_view must not be made from null.
  auto sameRow = [](const FindingRule& a, const FindingRule& b) {
    return a.Doc != nullptr && b.Doc != nullptr && std::string_view(a.Doc) == b.Doc;
  };
  std::string table;
  // No step in the loop head: i jumps to the end of each run. Only neighbours are joined, so the
  // docs A, A, B, A give three rows.
  for (std::size_t i = 0; i < kFindingCount;) {
    const FindingRule& first = kFindings[i];
    bool errors = false, warnings = false;
    std::size_t end = i;
    // The test end == i takes the first entry without comparing it. An entry with a null Doc would
    // otherwise give an empty run, and the outer loop would never move on.
    for (; end < kFindingCount && (end == i || sameRow(first, kFindings[end])); ++end) {
      (kFindings[end].Level == Severity::Error ? errors : warnings) = true;
    }
    // Must come before the continue below, or an entry without doc text would be looked at
    // forever.
    i = end;
    if (first.Doc == nullptr) continue;
    const char* kind = errors && warnings ? "error or warning" : errors ? "error" : "warning";
    // Taken from the first entry alone, so the entries of a run should agree in Conversion. Each
    // text brings its own leading blank, which leaves "| |" for an empty cell.
    const char* conversion = first.Conversion == InConversion::Yes             ? " conversion"
                             : first.Conversion == InConversion::ReaderMessage ? " (the reader's own message)"
                             : first.Conversion == InConversion::Epub          ? " EPUB conversion"
                                                                               : "";
    // Doc goes in as it stands, not through Cell, so a bar in it must already be escaped in the
    // list.
    table += std::string("| ") + first.Doc + " | " + kind + " |" + conversion + " |\n";
  }
  return table;
}

}  // namespace

std::string MarkupReference() {
  std::string doc;
  // This prose does not follow the code by itself: the range 0 to 255 restates ParseMarkNumber,
  // and the verse set back to 0 restates NumberMark, both in source/ReadMST.cpp. A change there
  // needs one here.
  doc +=
      "# Marked Scripture Text: the markup\n"
      "\n"
      "<!-- Written by build/markup_doc from source/TagList.def and source/Findings.cpp; a test fails\n"
      "     when they differ. After a change of either list: build/markup_doc > docs/markup.md -->\n"
      "\n"
      "A source (\".mst\") holds a whole edition: a header part with facts about the edition, then the\n"
      "books with their titles, chapters, verses, paragraphs, notes and font changes. Markup is given by\n"
      "tags in angle brackets between the words.\n"
      "\n"
      "## Rules of writing\n"
      "\n"
      "- **Code page.** A source is 8-bit text in Windows code page 1252: typographic quotes, dashes and\n"
      "  accented letters are single bytes. A file that starts with a UTF-8 byte-order mark is read as\n"
      "  UTF-8 instead; a character that code page 1252 lacks becomes \"?\" with a warning. A file without\n"
      "  the mark that looks like UTF-8 is warned of once.\n"
      "- **Letter case counts.** `<CM>` ends a paragraph; `<cm>` and `<Cm>` are not tags. Upper case opens\n"
      "  a span, the same letters with the second in lower case close it: `<FI>` ... `<Fi>`.\n"
      "- **Lines.** A tag never runs over a line end: a tag without `>` ends at the end of its line.\n"
      "  A line end is a blank, except after `<CM>` or `<CL>`. Header fields and titles may run over lines.\n"
      "- **Layout.** The header part comes first and ends with `<H000>`. Then a part mark (`<BO>`, `<BN>`,\n"
      "  `<BA>` or `<BI>`), and for each book a book mark, its title `<TT>`...`<Tt>`, then chapter and\n"
      "  verse marks before their text. `<ZZ>` ends the text; nothing after its line is read.\n"
      "- **Marks.** `<SB...>` takes a book's name, abbreviation or number (`<SBGenesis>`, `<SBGen>`,\n"
      "  `<SB1>`); `<SC...>` and `<SV...>` a number from 0 to 255. An empty mark (`<SB>`, `<SC>`, `<SV>`)\n"
      "  means the next one; a chapter mark sets the verse back to 0, a book mark does not set the chapter back.\n"
      "\n"
      "## Tags\n"
      "\n"
      "| Tag | Closing tag | Where | Meaning |\n"
      "|---|---|---|---|\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    doc += "| " + TagCell(info) + " | " + Cell(CloserText(TagOfRow(info))) + " | " + WhereText(info) + " | " +
           Cell(info.Meaning) + " |\n";
  }
  doc +=
      "\n"
      "## What each format makes of them\n"
      "\n"
      "Formats by their switch: plain text /T, daily posts /Q, RTF /R, tagged source /M, HTML /H,\n"
      "Online Bible /O, BibleWorks /S, TeX /X, EPUB /E, USFM /U (more in docs/mapping.md). A dash: the\n"
      "format ignores the tag.\n"
      "\n"
      "| Tag |";
  // The headings come from kFormats, but the rule line and the rows count to kFormatCount. The two
  // must agree in number, and in order with Formats of each tag, or cells land under the wrong
  // heading.
  for (const FormatInfo& format : kFormats) doc += std::string(" ") + format.Column + " |";
  doc += "\n|---|";
  for (int i = 0; i < kFormatCount; ++i) doc += "---|";
  doc += "\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    doc += "| " + TagCell(info) + " |";
    // A null text becomes the dash explained above the table; an empty text would leave the cell
    // blank.
    for (int f = 0; f < kFormatCount; ++f) doc += " " + Cell(info.Formats[f].Text, "-") + " |";
    doc += "\n";
  }
  doc +=
      "\n"
      "## What the check finds\n"
      "\n"
      "`mstcnvt-cli check SOURCE` reads the source once and lists each finding as\n"
      "`SOURCE:LINE:COL: error: TEXT` or `SOURCE:LINE:COL: warning: TEXT` (the column counts bytes as\n"
      "stored), in the order found, then a summary. Its exit status is 0 without errors, 1 with errors,\n"
      "2 when the source cannot be read. A mistake is reported once, at the line to mend; what follows\n"
      "from it (the next number after a mark that is not one, the books after a book given again, a\n"
      "span opened again) is not reported as a mistake of its own. A conversion warns of the findings\n"
      "marked \"conversion\" and ends with \"N warnings: run mstcnvt-cli check SOURCE\"; its files are\n"
      "written as without the warnings.\n"
      "\n"
      "| Finding | Kind | Also in a conversion |\n"
      "|---|---|---|\n";
  // The text before ends with the table's rule line, so the rows must follow directly; a blank
  // line between would cut them off from their heading.
  doc += FindingsTable();
  doc +=
      "\n"
      "Spans must be closed before the point below; one still open is reported at its opening tag, with\n"
      "the line where it was noticed. An error-kind span still open is also warned of in a conversion.\n"
      "A span opened again before it is closed is reported then, at its first opening, and not again.\n"
      "\n"
      "| Opening tag | Closing tag | Closed before | Kind |\n"
      "|---|---|---|---|\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    // Only tags that open a span with a closing point get a row.
    if (info.Scope == SpanScope::None) continue;
    doc += "| " + TagCell(info) + " | " + Cell(CloserText(TagOfRow(info))) + " | " + ScopeText(info.Scope) + " | " +
           RuleText(info.SpanRule) + " |\n";
  }
  doc +=
      "\n"
      "A closing tag without its open span:\n"
      "\n"
      "| Closing tag | Closes | Kind |\n"
      "|---|---|---|\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    // Skips tags that close nothing, so InfoOf is asked only about a real opener.
    if (info.Opener == Tag::None) continue;
    // None is tested here because RuleText would call it a "warning".
    doc += "| " + TagCell(info) + " | " + Cell(InfoOf(info.Opener).Text) + " | " +
           (info.CloseRule == PairRule::None ? "allowed" : RuleText(info.CloseRule)) + " |\n";
  }
  // The doubled backslashes come out single, as Vim needs them before the blanks in an option's
  // value.
  doc +=
      "\n"
      "## Editors\n"
      "\n"
      "The check's lines are in the form that compilers use, so editors jump to each place: in Vim\n"
      "`:set makeprg=mstcnvt-cli\\ check\\ %` then `:make`; in Emacs `M-x compile` with\n"
      "`mstcnvt-cli check zrv.mst`; in VS Code a task with the `$gcc` problem matcher. Set the editor's\n"
      "encoding to Windows-1252 (cp1252) for a source without a byte-order mark.\n";
  return doc;
}

}  // namespace mst
