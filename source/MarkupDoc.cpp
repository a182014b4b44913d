#include "source/MarkupDoc.h"

#include "source/TagTable.h"

namespace mst {

namespace {

// A table cell: "|" escaped; text with tags in code style, so "<" shows as it is
// (a cell with code spans of its own has them where they belong).
std::string Cell(const char* text, const char* none = "") {
  std::string cell = text != nullptr ? text : none;
  std::string out;
  for (char c : cell) {
    if (c == '|') out += '\\';
    out += c;
  }
  if (out.find('<') != std::string::npos && out.find('`') == std::string::npos) out = "`" + out + "`";
  return out;
}

std::string TagCell(const TagInfo& info) {
  char buffer[16];
  return "`" + std::string(TagDisplay(info, buffer, sizeof buffer)) + "`";
}

const char* WhereText(const TagInfo& info) {
  return info.Where == TagPlace::Header ? "header part" : "text";
}

const char* ScopeText(SpanScope scope) {
  switch (scope) {
    case SpanScope::SyncMark: return "the next book, chapter or verse mark";
    case SpanScope::BookMark: return "the next book mark";
    default: return "";
  }
}

const char* RuleText(PairRule rule) { return rule == PairRule::Strict ? "error" : "warning"; }

}  // namespace

std::string MarkupReference() {
  std::string doc;
  doc +=
      "# Marked Scripture Text: the markup\n"
      "\n"
      "<!-- Written by build/markup_doc from source/TagList.def; a test fails when the two differ.\n"
      "     After a change of the table: build/markup_doc > docs/markup.md -->\n"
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
  for (const char* name : kFormatColumnNames) doc += std::string(" ") + name + " |";
  doc += "\n|---|";
  for (int i = 0; i < kFormatColumns; ++i) doc += "---|";
  doc += "\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    doc += "| " + TagCell(info) + " |";
    for (int f = 0; f < kFormatColumns; ++f) doc += " " + Cell(info.Formats[f], "-") + " |";
    doc += "\n";
  }
  doc +=
      "\n"
      "## What the check finds\n"
      "\n"
      "`mstcnvt-cli check SOURCE` reads the source once and lists each finding as\n"
      "`SOURCE:LINE:COL: error: TEXT` or `SOURCE:LINE:COL: warning: TEXT` (the column counts bytes as\n"
      "stored), then a summary. Its exit status is 0 without errors, 1 with errors, 2 when the source\n"
      "cannot be read. A conversion warns of the findings marked \"conversion\" and ends with\n"
      "\"N warnings: run mstcnvt-cli check SOURCE\"; its files are written as without the warnings.\n"
      "\n"
      "| Finding | Kind | Also in a conversion |\n"
      "|---|---|---|\n"
      "| a chapter or verse mark that is not a number from 0 to 255 | error | (the reader's own message) |\n"
      "| a chapter or verse mark that goes back or is given twice | error | conversion |\n"
      "| a chapter or verse mark that skips numbers | warning | |\n"
      "| a chapter or verse mark before any book mark | error | |\n"
      "| a verse mark before the book's first chapter mark | error | |\n"
      "| a verse mark before the end of the book's title (`<Tt>`) | error | |\n"
      "| a book mark before any part mark | warning | |\n"
      "| a tag the converter does not know | error | conversion |\n"
      "| a known tag in the wrong letter case | error | conversion |\n"
      "| a tag without `>` at the end of its line | error | |\n"
      "| a closing tag with no open span (see below) | error or warning | |\n"
      "| a span opened again while it is open | warning | |\n"
      "| a book mark given twice | error | conversion |\n"
      "| a book mark out of canonical order | warning | |\n"
      "| a book mark that names no book | error | conversion |\n"
      "| a header tag after the header part | warning | |\n"
      "| tags of the text in the header part (they are dropped) | warning | |\n"
      "| text that looks like UTF-8 in a source without a byte-order mark | warning | conversion |\n"
      "| a character that code page 1252 lacks in a UTF-8 source | warning | conversion |\n"
      "| no `<H000>` | error | conversion |\n"
      "| no book mark at all | error | conversion |\n"
      "| no `<ZZ>` | error | |\n"
      "\n"
      "Spans must be closed before the point below; one still open is reported at its opening tag, with\n"
      "the line where it was noticed. An error-kind span still open is also warned of in a conversion.\n"
      "\n"
      "| Opening tag | Closing tag | Closed before | Kind |\n"
      "|---|---|---|---|\n";
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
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
    if (info.Opener == Tag::None) continue;
    doc += "| " + TagCell(info) + " | " + Cell(InfoOf(info.Opener).Text) + " | " +
           (info.CloseRule == PairRule::None ? "allowed" : RuleText(info.CloseRule)) + " |\n";
  }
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
