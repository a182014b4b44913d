// Format 8: one EPUB 3 e-book of the whole edition: a title page; one XHTML
// document per book that begins with a row of links to its chapters and holds
// the verse numbers, with the notes of each chapter after it (a pop-up in the
// readers that show one); the contents with the books in their parts, the
// landmarks, and a style sheet. The container is a zip file (ZipContainer). A
// book's document is held until the book ends, when its chapters are known:
// its first half megabyte in memory, the rest in a temporary file
// (SpooledText), so memory stays flat however long the book.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/Paths.h"
#include "base/SpooledText.h"
#include "base/Trim.h"
#include "conversion/SpanStack.h"
#include "conversion/TextHelpers.h"
#include "conversion/ZipContainer.h"
#include "formats/EpubMetadata.h"
#include "formats/Formats.h"
#include "formats/HtmlText.h"
#include "source/BookTables.h"
#include "source/Findings.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {
namespace {

// The e-book's documents are XML: the bytes that XML forbids become blanks.
void AppendXmlText(std::string& out, std::string_view text) {
  AppendHtmlText(out, text, ForbiddenBytes::Blank);
}

std::string XmlText(const std::string& text) {
  std::string out;
  AppendXmlText(out, Trim(text));
  return out;
}

// ---- fixed documents ----

constexpr const char* kContainerXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\r\n"
    "<rootfiles>\r\n"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\r\n"
    "</rootfiles>\r\n"
    "</container>\r\n";

constexpr const char* kStyleSheet =
    "body { font-family: serif; line-height: 1.45; margin: 0 0.4em; }\r\n"
    "h1 { font-size: 1.5em; text-align: center; margin: 0.8em 0 1em; }\r\n"
    "h2.psalm { font-size: 1.15em; text-align: center; margin: 1.2em 0 0.4em; }\r\n"
    "p { margin: 0; text-indent: 1.2em; }\r\n"
    "p.l { margin-left: 2em; text-indent: -1em; }\r\n"
    "p.l2 { margin-left: 3em; text-indent: -1em; }\r\n"
    "p.psalm-title { font-style: italic; text-indent: 0; margin: 0.3em 0; }\r\n"
    "p.book-title { font-variant: small-caps; text-align: center; text-indent: 0; margin: 1em 0 0.5em; }\r\n"
    "span.chapter { float: left; font-size: 2.4em; line-height: 1; font-weight: bold; margin: 0 0.15em 0 0; }\r\n"
    "sup.v { vertical-align: super; font-size: 0.65em; font-weight: bold; color: #666666; }\r\n"
    "span.j { color: #b00000; }\r\n"
    "span.i, span.speaker { font-style: italic; }\r\n"
    "span.b { font-weight: bold; }\r\n"
    "span.u { text-decoration: underline; }\r\n"
    "span.right { display: block; text-align: right; }\r\n"
    "a.noteref { vertical-align: super; font-size: 0.7em; text-decoration: none; }\r\n"
    "nav.chapters { text-align: center; line-height: 2; margin: 0 0 1em; }\r\n"
    "nav.chapters a { text-decoration: none; padding: 0 0.2em; }\r\n"
    "ol.notes { list-style-type: none; font-size: 0.85em; margin: 0.6em 0 1em; padding: 0.3em 0 0 1.2em; border-top: 1px solid #999999; }\r\n"
    "aside.footnote { margin: 0 0 0.3em; }\r\n"
    "aside.footnote p { text-indent: 0; }\r\n"
    "span.mark { font-weight: bold; }\r\n"
    "div.titlepage { text-align: center; }\r\n"
    "div.titlepage p { text-indent: 0; margin: 0.6em 0; }\r\n"
    "p.subtitle { font-size: 1.2em; }\r\n"
    "p.draft { border: 1px solid #b00000; padding: 0.5em; font-size: 0.9em; }\r\n"
    "nav ol { list-style-type: none; }\r\n";

// The accessibility metadata (EPUB Accessibility 1.1), as far as it is true of
// every edition: text alone, in reading order, with the contents and ARIA roles
// for notes; red letters are told by their colour only.
constexpr const char* kAccessibilityMetadata =
    "<meta property=\"schema:accessMode\">textual</meta>\r\n"
    "<meta property=\"schema:accessModeSufficient\">textual</meta>\r\n"
    "<meta property=\"schema:accessibilityFeature\">tableOfContents</meta>\r\n"
    "<meta property=\"schema:accessibilityFeature\">readingOrder</meta>\r\n"
    "<meta property=\"schema:accessibilityFeature\">ARIA</meta>\r\n"
    "<meta property=\"schema:accessibilityHazard\">none</meta>\r\n"
    "<meta property=\"schema:accessibilitySummary\">Text only, without images, in reading order. The "
    "contents lead to every book; each book begins with links to its chapters. Each note has a mark "
    "(a, b, c, restarting with every chapter) that links to it, in a list after its chapter, and a "
    "link back. Red letters are shown by their colour alone.</meta>\r\n";

// The start of every XHTML document, up to the text of its title.
void AppendDocumentHead(std::string& out, const std::string& language) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html>\r\n";
  out += "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"";
  out += language;
  out += "\" xml:lang=\"";
  out += language;
  out += "\">\r\n<head>\r\n<title>";
}

void AppendHeadEnd(std::string& out) {
  out += "</title>\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\r\n</head>\r\n";
}

// ---- the writer ----

// Inline spans, outermost first: a kind of a lower number opens outside one
// of a higher. They are opened where text needs them and closed at every
// paragraph, note and verse boundary, so that the documents stay well-formed
// whatever order the source's font tags come in.
enum InlineSpan : SpanKind {
  kRightSpan,
  kRedSpan,
  kSpeakerSpan,
  kUnderlineSpan,
  kBoldSpan,
  kItalicSpan,
  kSpanKinds
};
constexpr SpanSet kRight = SpanBit(kRightSpan);
constexpr SpanSet kRed = SpanBit(kRedSpan);
constexpr SpanSet kSpeaker = SpanBit(kSpeakerSpan);
constexpr SpanSet kUnderline = SpanBit(kUnderlineSpan);
constexpr SpanSet kBold = SpanBit(kBoldSpan);
constexpr SpanSet kItalic = SpanBit(kItalicSpan);
constexpr const char* kSpanOpen[kSpanKinds] = {
    "<span class=\"right\">", "<span class=\"j\">", "<span class=\"speaker\">",
    "<span class=\"u\">",     "<span class=\"b\">", "<span class=\"i\">"};
// Notes take the type faces of the text, but are neither red letters, a
// speaker's name nor a right-justified line.
constexpr SpanSet kNoteSpans = kUnderline | kBold | kItalic;

// The spans as they are written into one piece of output (the document or
// the note being built).
class SpanOut final : public SpanMarkup {
 public:
  explicit SpanOut(std::string& out) : out_(out) {}
  void OpenSpan(SpanKind kind, std::size_t, bool) override { out_ += kSpanOpen[kind]; }
  void CloseSpan(SpanKind, std::size_t) override { out_ += "</span>"; }

 private:
  std::string& out_;
};

struct ChapterEntry {
  std::string Id;
  std::string Label;  // XML text
};

struct BookEntry {
  BookNumberT Number = 0;
  std::string File;   // inside OEBPS/
  std::string Id;     // manifest id
  std::string Label;  // XML text for the navigation document
  std::vector<ChapterEntry> Chapters;
};

enum class BlockKind { None, Paragraph, PsalmTitle, BookTitle };

// The parts under which the contents list the books; books 0 (a preface) and
// 91 (helps) stand beside them.
constexpr const char* kPartNames[] = {"Old Testament", "Apocrypha", "New Testament"};
int PartOf(BookNumberT book) {
  if (book >= 1 && book <= 39) return 0;
  if (book >= 40 && book <= 58) return 1;
  if (book >= 64 && book <= 90) return 2;
  return -1;
}

// A note's mark: "a" to "z", then "aa", "ab" and on, as a printed Bible counts
// the notes of a chapter.
void AppendNoteMark(std::string& out, unsigned number) {
  char letters[8];
  int count = 0;
  while (number > 0 && count < 8) {
    --number;
    letters[count++] = static_cast<char>('a' + number % 26);
    number /= 26;
  }
  while (count > 0) out += letters[--count];
}

class EpubWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to EPUB"; }
  bool WantsAscii() const override { return false; }
  bool WantsRuns() const override { return true; }
  bool TakesHelps() const override { return true; }

  void Start(ConversionState& state) override;
  void HandleToken(ConversionState& state) override;
  void Finish(ConversionState& state) override;

 private:
  // The open book's document: held until the book ends, when the row of its
  // chapters, which heads it, is known. What memory holds of it goes to the
  // file at every verse and block boundary once it has reached its bound: the
  // tokens between add at most a verse or a block.
  std::string& Out() { return body_.Text(); }

  void TextToken(ConversionState& state);
  void TextRun(ConversionState& state);
  void ChapterMark(ConversionState& state);
  void VerseMark(ConversionState& state);
  void OpenTitleBlock(ConversionState& state, BlockKind kind);
  void ParagraphEnd();
  void LineBreak();

  void WriteTitlePage(const ConversionState& state);
  void WriteNavigation(const std::string& title);
  void WritePackage(const ConversionState& state, const std::string& title);

  bool EnsureDocument(const ConversionState& state);
  bool EnsureBlock(ConversionState& state);
  void OpenBook(const ConversionState& state);
  void CloseBook();
  void WriteBookDocument();
  void WriteChapterRow(const BookEntry& book);
  void CloseBlock();
  void FlushNotes();
  void StartNote(ConversionState& state);
  void EndNote();
  void WriteChapterNumber(const TReadMST& reader);
  void AppendMarkId(std::string& out, char prefix, const std::string& chapterText,
                    const std::string* verseText);

  ZipContainer container_;
  std::string language_ = "und";
  std::vector<BookEntry> books_;

  bool documentOpen_ = false;
  bool documentWanted_ = false;  // a book unit began ("<Tt>", "<BI>"); its document opens at its first text
  // The open book's document, in memory up to this many bytes, the rest in a file.
  static constexpr std::size_t kHeldDocument = std::size_t{1} << 19;
  SpooledText body_{kHeldDocument};
  std::uint64_t rowAt_ = 0;      // where in body_ the chapter row goes: after the book's heading
  BlockKind block_ = BlockKind::None;
  BlockKind titleBlock_ = BlockKind::None;  // "<TH>" or "<TB>" is open
  bool poetry_ = false;
  bool indentNextLine_ = false;  // poetry: the next line follows "<CL>"
  bool chapterPending_ = false;  // a chapter number waits for the chapter's first text
  bool afterVerse_ = false;      // a verse number was written; blanks before its first word are dropped
  SpanSet spans_ = 0;            // the spans that the font, speaker and justify tags ask for
  SpanStack textSpans_;
  SpanStack noteSpans_;
  bool leftOut_ = false;      // "<TC>" .. "<Tc>"
  bool droppedNote_ = false;  // "<RN>" .. "<Rn>"
  bool inNote_ = false;
  bool noteWritten_ = false;  // the open note has a reference in the document
  std::string note_;          // the open note's list item
  std::string notes_;         // the finished notes of the chapter, written after it
  SpanOut textMarkup_{body_.Text()};
  SpanOut noteMarkup_{note_};
  unsigned noteCount_ = 0;    // per document: the notes' ids
  unsigned chapterNotes_ = 0; // per chapter: the notes' marks
  unsigned oddIds_ = 0;       // ids of marks that are not numbers, per document
  std::vector<unsigned char> verseSeen_;    // 256 x 256 counts of each chapter:verse id
  std::array<unsigned char, 256> chapterSeen_{};
};

void EpubWriter::Start(ConversionState& state) {
  const TReadMST& reader = state.Reader;
  language_ = EpubLanguageTag(reader.HeaderL);
  if (Trim(reader.HeaderL).empty()) {
    // No token of the text is in hand yet: the place is the header part's last line.
    SourcePlace place;
    place.File = reader.FileName;
    place.Line = reader.LineNumber;
    place.Column = 1;
    state.Self.ShowWarning(place, FindingText(FindingId::NoLanguage));
  }
  container_.Create(PlatformPath(state.Self.DestName()), reader.SourceDate, state.OutputFiles);
  // "mimetype" first and stored, so that a reader can tell the file by its first bytes.
  container_.StartEntry("mimetype", true);
  container_.Buffer() += "application/epub+zip";
  container_.EndEntry();
  container_.StartEntry("META-INF/container.xml", false);
  container_.Buffer() += kContainerXml;
  container_.EndEntry();
  container_.StartEntry("OEBPS/style.css", false);
  container_.Buffer() += kStyleSheet;
  container_.EndEntry();
  WriteTitlePage(state);
  verseSeen_.assign(256 * 256, 0);
}

void EpubWriter::WriteTitlePage(const ConversionState& state) {
  const TReadMST& reader = state.Reader;
  container_.StartEntry("OEBPS/title.xhtml", false);
  std::string& out = container_.Buffer();
  std::string title = XmlText(reader.Header1);
  if (title.empty()) title = "Title page";
  AppendDocumentHead(out, language_);
  out += title;
  AppendHeadEnd(out);
  out += "<body>\r\n<div class=\"titlepage\">\r\n<h1>";
  out += XmlText(reader.Header1);
  out += "</h1>\r\n";
  auto paragraph = [&out](const char* cssClass, const std::string& text) {
    const std::string xml = XmlText(text);
    if (xml.empty()) return;
    out += cssClass == nullptr ? std::string("<p>") : std::string("<p class=\"") + cssClass + "\">";
    out += xml;
    out += "</p>\r\n";
  };
  paragraph("subtitle", reader.HeaderT);
  paragraph(nullptr, reader.Header3);
  paragraph(nullptr, reader.HeaderS);
  paragraph(nullptr, reader.HeaderA);
  paragraph(nullptr, reader.HeaderP);
  paragraph(nullptr, reader.HeaderC);
  paragraph(nullptr, reader.HeaderE);
  if (state.Self.ZRVDraft()) paragraph("draft", reader.Header4);
  out += "</div>\r\n</body>\r\n</html>\r\n";
  container_.EndEntry();
}

// One case a tag; the text tokens and the end by their kind.
void EpubWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct: TextToken(state); return;
    case tkText: TextRun(state); return;
    case tkEof: CloseBook(); return;
    default: break;
  }
  switch (state.TokenTag) {
    case Tag::OldTestament:
    case Tag::NewTestament:
    case Tag::Apocrypha: break;  // Printing follows the part marks before the writer sees them
    case Tag::Helps:
      if (!state.BookUnitBegins) break;  // a second one goes on in the book's document
      CloseBook();
      documentWanted_ = true;
      break;
    case Tag::BookMark:
      CloseBook();
      documentWanted_ = false;
      poetry_ = false;
      break;
    case Tag::ChapterMark: ChapterMark(state); break;
    case Tag::VerseMark: VerseMark(state); break;
    case Tag::TitleClose:
      if (!state.BookUnitBegins) break;
      CloseBook();
      documentWanted_ = state.Printing;
      break;
    case Tag::PsalmBookTitleOpen: OpenTitleBlock(state, BlockKind::BookTitle); break;
    case Tag::PsalmTitleOpen: OpenTitleBlock(state, BlockKind::PsalmTitle); break;
    case Tag::PsalmBookTitleClose:
    case Tag::PsalmTitleClose:
      if (titleBlock_ == BlockKind::None) break;
      CloseBlock();
      titleBlock_ = BlockKind::None;
      break;
    case Tag::SpeakerOpen: spans_ |= kSpeaker; break;
    case Tag::SpeakerClose: spans_ &= ~kSpeaker; break;
    case Tag::LeftOutOpen: leftOut_ = true; break;
    case Tag::LeftOutClose: leftOut_ = false; break;
    case Tag::ParagraphEnd: ParagraphEnd(); break;
    case Tag::LineBreak: LineBreak(); break;
    case Tag::PoetryOpen:
      if (poetry_) break;
      CloseBlock();
      poetry_ = true;
      indentNextLine_ = false;
      break;
    case Tag::PoetryClose:
      if (!poetry_) break;
      CloseBlock();
      poetry_ = false;
      break;
    case Tag::NoteOpen:
      if (!inNote_) StartNote(state);
      break;
    case Tag::NoteClose:
      if (inNote_) EndNote();
      break;
    case Tag::LeftOutNoteOpen: droppedNote_ = true; break;
    case Tag::LeftOutNoteClose: droppedNote_ = false; break;
    case Tag::ItalicsOpen: spans_ |= kItalic; break;
    case Tag::ItalicsClose: spans_ &= ~kItalic; break;
    case Tag::BoldOpen: spans_ |= kBold; break;
    case Tag::BoldClose: spans_ &= ~kBold; break;
    case Tag::RedOpen: spans_ |= kRed; break;
    case Tag::RedClose: spans_ &= ~kRed; break;
    case Tag::UnderlineOpen: spans_ |= kUnderline; break;
    case Tag::UnderlineClose: spans_ &= ~kUnderline; break;
    case Tag::RightJustifyOpen: spans_ |= kRight; break;
    case Tag::RightJustifyClose:
    case Tag::LeftJustify: spans_ &= ~kRight; break;
    // Nothing of its own: the header fields are read from the reader; the
    // reader holds the book's title and short title, whose words are dropped
    // here; a note's passage is not marked.
    case Tag::Header1: case Tag::Header2: case Tag::Header3: case Tag::Header4: case Tag::HeaderA:
    case Tag::HeaderC: case Tag::HeaderE: case Tag::HeaderL: case Tag::HeaderO: case Tag::HeaderP:
    case Tag::HeaderR: case Tag::HeaderS: case Tag::HeaderT: case Tag::HeaderU: case Tag::HeaderV:
    case Tag::HeaderW: case Tag::HeaderY: case Tag::HeaderEnd:
    case Tag::TitleOpen:
    case Tag::ShortTitleOpen:
    case Tag::ShortTitleClose:
    case Tag::NotePassage:
    case Tag::TextEnd:
    case Tag::Unknown:
    case Tag::None: break;
  }
}

void EpubWriter::TextToken(ConversionState& state) {
  if (!state.Printing || leftOut_ || droppedNote_) return;
  const TReadMST& reader = state.Reader;
  if (reader.InTT || reader.InTN) return;  // the book's title and short title
  const std::string_view text = state.TokenText;
  // A blank opens nothing, neither a paragraph nor a span: those begin at
  // their first word or mark, and a blank looks the same inside or outside.
  const bool blank = state.TokenKind == tkSpace;
  std::string* out;
  if (inNote_) {
    if (!noteWritten_) return;
    if (!blank) noteSpans_.Sync(noteMarkup_, spans_ & kNoteSpans);
    out = &note_;
  } else {
    // A verse number carries its own space.
    if (blank && (block_ == BlockKind::None || afterVerse_)) return;
    if (!EnsureBlock(state)) return;
    out = &Out();
    if (!blank) {
      textSpans_.Sync(textMarkup_, spans_);
      afterVerse_ = false;
    }
  }
  if (state.TokenKind == tkPunct) {
    AppendXmlText(*out, text);
  } else {
    out->append(text);  // letters, hyphens, a blank or a tab
  }
}

// A run of text as its tokens one by one. Only its leading blanks differ
// from the rest: they may be dropped (at a block's start, after a verse
// number) and stand before the spans and the block that the first other
// token opens. From that token on, each blank is kept and every token is its
// text escaped, words and blanks being bytes that the escape keeps.
void EpubWriter::TextRun(ConversionState& state) {
  if (!state.Printing || leftOut_ || droppedNote_) return;
  const TReadMST& reader = state.Reader;
  if (reader.InTT || reader.InTN) return;  // the book's title and short title
  const std::string_view run = state.TokenText;
  std::size_t blanks = 0;
  while (blanks < run.size() && (run[blanks] == ' ' || run[blanks] == '\t')) ++blanks;
  const std::string_view rest = run.substr(blanks);
  if (inNote_) {
    if (!noteWritten_) return;
    note_.append(run.data(), blanks);
    if (rest.empty()) return;
    noteSpans_.Sync(noteMarkup_, spans_ & kNoteSpans);
    AppendXmlText(note_, rest);
    return;
  }
  if (blanks > 0 && block_ != BlockKind::None && !afterVerse_) {
    if (!EnsureBlock(state)) return;
    Out().append(run.data(), blanks);
  }
  if (rest.empty() || !EnsureBlock(state)) return;
  textSpans_.Sync(textMarkup_, spans_);
  afterVerse_ = false;
  AppendXmlText(Out(), rest);
}

// The notes of a chapter follow it, and the next chapter's marks start again
// at "a". A chapter that begins inside a paragraph after notes begins a
// paragraph of its own, as the notes stand between.
void EpubWriter::ChapterMark(ConversionState& state) {
  if (!state.Printing || !EnsureDocument(state)) return;
  const TReadMST& reader = state.Reader;
  if (reader.BookNumber == kPsalms) {
    CloseBlock();
    FlushNotes();
    WriteChapterNumber(reader);
  } else {
    if (!notes_.empty()) {
      CloseBlock();
      FlushNotes();
    }
    chapterPending_ = true;
  }
  chapterNotes_ = 0;
}

void EpubWriter::VerseMark(ConversionState& state) {
  if (!state.Printing || !EnsureBlock(state)) return;
  const TReadMST& reader = state.Reader;
  body_.SpillIfFull();
  std::string& out = Out();
  textSpans_.CloseAll(textMarkup_);
  out += "<sup class=\"v\" id=\"";
  AppendMarkId(out, 'v', reader.ChapterStr, &reader.VerseStr);
  out += "\">";
  AppendXmlText(out, reader.VerseStr);
  // A no-break space: the number and the verse's first word stay apart in the
  // text that a reader, a search or a screen reader takes, and on one line.
  out += "\xC2\xA0</sup>";
  afterVerse_ = true;
}

// "<TH>" and "<TB>": a title of its own between the paragraphs.
void EpubWriter::OpenTitleBlock(ConversionState& state, BlockKind kind) {
  if (!state.Printing || !EnsureDocument(state)) return;
  CloseBlock();
  titleBlock_ = kind;
}

void EpubWriter::ParagraphEnd() {
  if (inNote_) {
    if (!noteWritten_) return;
    noteSpans_.CloseAll(noteMarkup_);
    note_ += "</p><p>";
  } else {
    CloseBlock();
    indentNextLine_ = false;
  }
}

void EpubWriter::LineBreak() {
  if (inNote_) {
    if (!noteWritten_) return;
    noteSpans_.CloseAll(noteMarkup_);
    note_ += "<br/>";
  } else if (poetry_ && titleBlock_ == BlockKind::None) {
    CloseBlock();
    indentNextLine_ = true;
  } else if (block_ != BlockKind::None) {
    textSpans_.CloseAll(textMarkup_);
    Out() += "<br/>";
  }
}

// The note's mark goes into the text; the note joins the list after the chapter.
void EpubWriter::StartNote(ConversionState& state) {
  inNote_ = true;
  noteWritten_ = state.Printing && !leftOut_ && !droppedNote_ && EnsureBlock(state);
  if (!noteWritten_) return;
  const TReadMST& reader = state.Reader;
  ++noteCount_;
  std::string mark;
  AppendNoteMark(mark, ++chapterNotes_);
  std::string& out = Out();
  out += "<a class=\"noteref\" epub:type=\"noteref\" role=\"doc-noteref\" href=\"#n";
  AppendNumber(out, noteCount_);
  out += "\" id=\"r";
  AppendNumber(out, noteCount_);
  out += "\">";
  out += mark;
  out += "</a>";
  note_.clear();
  noteSpans_.Clear();
  note_ += "<li><aside class=\"footnote\" epub:type=\"footnote\" role=\"doc-footnote\" id=\"n";
  AppendNumber(note_, noteCount_);
  note_ += "\"><p><span class=\"mark\">";
  note_ += mark;
  note_ += "</span> <a href=\"#r";
  AppendNumber(note_, noteCount_);
  note_ += "\" role=\"doc-backlink\">";
  AppendXmlText(note_, reader.ChapterStr);
  note_ += ':';
  AppendXmlText(note_, reader.VerseStr);
  note_ += "</a> ";
}

void EpubWriter::EndNote() {
  inNote_ = false;
  if (!noteWritten_) return;
  noteWritten_ = false;
  noteSpans_.CloseAll(noteMarkup_);
  note_ += "</p></aside></li>\r\n";
  notes_ += note_;
  note_.clear();
}

// The chapter's notes as a list; only between blocks.
void EpubWriter::FlushNotes() {
  if (notes_.empty()) return;
  std::string& out = Out();
  out += "<ol class=\"notes\">\r\n";
  out += notes_;
  out += "</ol>\r\n";
  notes_.clear();
}

bool EpubWriter::EnsureDocument(const ConversionState& state) {
  if (documentOpen_) return true;
  if (!documentWanted_) return false;
  OpenBook(state);
  return true;
}

bool EpubWriter::EnsureBlock(ConversionState& state) {
  if (!EnsureDocument(state)) return false;
  std::string& out = Out();
  if (block_ == BlockKind::None) {
    if (titleBlock_ == BlockKind::PsalmTitle) {
      out += "<p class=\"psalm-title\">";
    } else if (titleBlock_ == BlockKind::BookTitle) {
      out += "<p class=\"book-title\">";
    } else if (poetry_) {
      out += indentNextLine_ ? "<p class=\"l2\">" : "<p class=\"l\">";
    } else {
      out += "<p>";
    }
    block_ = titleBlock_ != BlockKind::None ? titleBlock_ : BlockKind::Paragraph;
  }
  if (chapterPending_) {
    textSpans_.CloseAll(textMarkup_);
    WriteChapterNumber(state.Reader);
  }
  return true;
}

void EpubWriter::CloseBlock() {
  afterVerse_ = false;
  if (block_ == BlockKind::None) return;
  std::string& out = Out();
  textSpans_.CloseAll(textMarkup_);
  out += "</p>\r\n";
  block_ = BlockKind::None;
  body_.SpillIfFull();
}

// A chapter's number with its anchor: a heading in the Psalms, elsewhere a
// large number at the start of the chapter's text, a blank after it for the
// text that a reader takes (the number floats, so the blank shows nothing).
void EpubWriter::WriteChapterNumber(const TReadMST& reader) {
  chapterPending_ = false;
  BookEntry& book = books_.back();
  book.Chapters.emplace_back();
  ChapterEntry& chapter = book.Chapters.back();
  AppendMarkId(chapter.Id, 'c', reader.ChapterStr, nullptr);
  AppendXmlText(chapter.Label, Trim(reader.ChapterStr));
  if (chapter.Label.empty()) chapter.Label = chapter.Id;
  std::string& out = Out();
  if (block_ == BlockKind::None) {
    out += "<h2 class=\"psalm\" id=\"";
    out += chapter.Id;
    out += "\">";
    AppendXmlText(out, Trim(reader.HeaderU));
    out += ' ';
    out += chapter.Label;
    out += "</h2>\r\n";
  } else {
    out += "<span class=\"chapter\" id=\"";
    out += chapter.Id;
    out += "\">";
    out += chapter.Label;
    out += "</span> ";
  }
}

// The id of a chapter ("c3") or verse ("v3-16") mark, unique in its document:
// a repeated mark gets a suffix ("v3-16_2"), a mark that is not a number an
// id of its own ("vx1").
void EpubWriter::AppendMarkId(std::string& out, char prefix, const std::string& chapterText,
                              const std::string* verseText) {
  int chapter = 0;
  int verse = 0;
  unsigned char* seen = nullptr;
  if (ParseMarkNumber(chapterText, chapter) && chapter >= 0 && chapter <= 255) {
    if (verseText == nullptr) {
      seen = &chapterSeen_[chapter];
    } else if (ParseMarkNumber(*verseText, verse) && verse >= 0 && verse <= 255) {
      seen = &verseSeen_[chapter * 256 + verse];
    }
  }
  out += prefix;
  if (seen == nullptr || *seen == 255) {
    out += 'x';
    AppendNumber(out, ++oddIds_);
    return;
  }
  AppendNumber(out, static_cast<unsigned>(chapter));
  if (verseText != nullptr) {
    out += '-';
    AppendNumber(out, static_cast<unsigned>(verse));
  }
  if (++*seen > 1) {
    out += '_';
    AppendNumber(out, *seen);
  }
}

void EpubWriter::OpenBook(const ConversionState& state) {
  const TReadMST& reader = state.Reader;
  books_.emplace_back();
  BookEntry& book = books_.back();
  book.Number = reader.BookNumber;
  const unsigned ordinal = static_cast<unsigned>(books_.size());
  char id[16];
  std::snprintf(id, sizeof id, "b%03u", ordinal);
  book.Id = id;
  book.File = book.Id;
  if (reader.BookNumber < kShortNameCount && !ShortNameOf(reader.BookNumber).empty()) {
    book.File += '-';
    book.File += ShortNameOf(reader.BookNumber);
  }
  book.File += ".xhtml";
  std::string title = XmlText(reader.Title);
  book.Label = XmlText(reader.ShortTitle);
  if (book.Label.empty()) book.Label = title;
  if (book.Label.empty()) book.Label = "Book " + std::to_string(ordinal);

  documentOpen_ = true;
  noteCount_ = 0;
  chapterNotes_ = 0;
  oddIds_ = 0;
  std::fill(verseSeen_.begin(), verseSeen_.end(), 0);
  chapterSeen_.fill(0);
  body_.Clear();
  std::string& out = Out();
  AppendDocumentHead(out, language_);
  out += book.Label;
  AppendHeadEnd(out);
  out += "<body>\r\n<h1>";
  out += title;
  out += "</h1>\r\n";
  rowAt_ = body_.Size();
}

void EpubWriter::CloseBook() {
  if (inNote_) EndNote();
  if (documentOpen_) {
    CloseBlock();
    FlushNotes();
    Out() += "</body>\r\n</html>\r\n";
    WriteBookDocument();
    documentOpen_ = false;
    // Every book begins in prose.
    poetry_ = false;
  }
  block_ = BlockKind::None;
  titleBlock_ = BlockKind::None;
  indentNextLine_ = false;
  chapterPending_ = false;
  afterVerse_ = false;
  notes_.clear();
}

// The book's document into the container: its head and heading, the row of
// links to its chapters, its text. The held document comes back in pieces;
// the container cuts its own pieces for the deflate from the text as a
// whole, so the bytes are the same however the held text is cut.
void EpubWriter::WriteBookDocument() {
  const BookEntry& book = books_.back();
  container_.StartEntry("OEBPS/" + book.File, false);
  std::uint64_t at = 0;  // of the document, written
  bool row = false;
  body_.ReadBack([&](std::string_view piece) {
    if (!row && at + piece.size() >= rowAt_) {
      const std::size_t head = static_cast<std::size_t>(rowAt_ - at);
      container_.Write(piece.substr(0, head));
      WriteChapterRow(book);
      row = true;
      container_.Write(piece.substr(head));
    } else {
      container_.Write(piece);
    }
    at += piece.size();
  });
  container_.EndEntry();
  body_.Clear();
}

void EpubWriter::WriteChapterRow(const BookEntry& book) {
  if (book.Chapters.empty()) return;
  std::string& out = container_.Buffer();
  out += "<nav class=\"chapters\" aria-label=\"Chapters\">\r\n";
  for (std::size_t i = 0; i < book.Chapters.size(); ++i) {
    const ChapterEntry& chapter = book.Chapters[i];
    if (i > 0) out += ' ';
    out += "<a href=\"#";
    out += chapter.Id;
    out += "\">";
    out += chapter.Label;
    out += "</a>";
  }
  out += "\r\n</nav>\r\n";
}

void EpubWriter::Finish(ConversionState& state) {
  if (!container_.IsOpen()) return;
  CloseBook();
  std::string title = XmlText(state.Reader.Header1);
  if (title.empty()) title = XmlText(state.Reader.Header2);
  if (title.empty()) title = "Bible";
  WriteNavigation(title);
  WritePackage(state, title);
  container_.Close();
}

// The contents: the title page and the books in their parts; a book's
// chapters are one tap further, in the row that heads its document. Then the
// landmarks.
void EpubWriter::WriteNavigation(const std::string& title) {
  container_.StartEntry("OEBPS/nav.xhtml", false);
  std::string& out = container_.Buffer();
  AppendDocumentHead(out, language_);
  out += "Contents";
  AppendHeadEnd(out);
  out += "<body>\r\n<nav epub:type=\"toc\" id=\"toc\">\r\n<h1>Contents</h1>\r\n<ol>\r\n";
  out += "<li><a href=\"title.xhtml\">";
  out += title;
  out += "</a></li>\r\n";
  int openPart = -1;
  for (const BookEntry& book : books_) {
    const int part = PartOf(book.Number);
    if (part != openPart) {
      if (openPart >= 0) out += "</ol>\r\n</li>\r\n";
      if (part >= 0) {
        out += "<li><span>";
        out += kPartNames[part];
        out += "</span>\r\n<ol>\r\n";
      }
      openPart = part;
    }
    out += "<li><a href=\"" + book.File + "\">" + book.Label + "</a></li>\r\n";
    container_.WriteIfFull();
  }
  if (openPart >= 0) out += "</ol>\r\n</li>\r\n";
  out += "</ol>\r\n</nav>\r\n";
  out += "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\r\n<h2>Landmarks</h2>\r\n<ol>\r\n";
  out += "<li><a epub:type=\"titlepage\" href=\"title.xhtml\">Title page</a></li>\r\n";
  if (!books_.empty()) {
    out += "<li><a epub:type=\"bodymatter\" href=\"" + books_.front().File + "\">Start of text</a></li>\r\n";
  }
  out += "</ol>\r\n</nav>\r\n</body>\r\n</html>\r\n";
  container_.EndEntry();
}

void EpubWriter::WritePackage(const ConversionState& state, const std::string& title) {
  const TReadMST& reader = state.Reader;
  container_.StartEntry("OEBPS/content.opf", false);
  std::string& out = container_.Buffer();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  out += "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"edition-id\" xml:lang=\"";
  out += language_;
  out += "\">\r\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n";
  out += "<dc:identifier id=\"edition-id\">" + EpubIdentifier(reader) + "</dc:identifier>\r\n";
  out += "<dc:title>" + title + "</dc:title>\r\n";
  out += "<dc:language>" + language_ + "</dc:language>\r\n";
  auto element = [&out](const char* name, const std::string& text) {
    const std::string xml = XmlText(text);
    if (xml.empty()) return;
    out += std::string("<dc:") + name + ">" + xml + "</dc:" + name + ">\r\n";
  };
  element("creator", reader.HeaderA);
  element("publisher", reader.HeaderP);
  element("rights", reader.HeaderC);
  element("description", reader.HeaderT);
  out += "<dc:date>" + EpubDate(reader.SourceDate) + "</dc:date>\r\n";
  out += "<meta property=\"dcterms:modified\">" + EpubModifiedDate(reader.SourceDate) + "</meta>\r\n";
  out += kAccessibilityMetadata;
  out += "</metadata>\r\n<manifest>\r\n";
  out += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\r\n";
  out += "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\r\n";
  out += "<item id=\"title\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\r\n";
  for (const BookEntry& book : books_) {
    out += "<item id=\"" + book.Id + "\" href=\"" + book.File + "\" media-type=\"application/xhtml+xml\"/>\r\n";
  }
  out += "</manifest>\r\n<spine>\r\n<itemref idref=\"title\"/>\r\n";
  for (const BookEntry& book : books_) out += "<itemref idref=\"" + book.Id + "\"/>\r\n";
  out += "</spine>\r\n</package>\r\n";
  container_.EndEntry();
}

}  // namespace

std::unique_ptr<FormatWriter> MakeEpubWriter() { return std::make_unique<EpubWriter>(); }

}  // namespace mst
