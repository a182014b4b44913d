// Format 7: one file of TeX macro calls per book, and "version.tex" with the
// source date. The macros themselves come from the typesetting project.
#include "formats/Tex.h"

#include "base/DateText.h"
#include "base/Paths.h"
#include "conversion/SpanStack.h"
#include "formats/Formats.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {

void TexEscapeInto(std::string_view text, std::string& out) {
  out.clear();
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0x93: out += "{``}"; break;
      case 0x94: out += "{''}"; break;
      case 0x91: out += '`'; break;
      case 0x92: out += '\''; break;
      case 0xB4: out += '\''; break;
      case 0x97: out += "---"; break;
      case '\\': out += "\\backslash{}"; break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      case '$': out += "\\$"; break;
      case '&': out += "\\&"; break;
      case '#': out += "\\#"; break;
      case '_': out += "\\_"; break;
      case '%': out += "\\%"; break;
      // Under plain TeX's catcodes "^^5c" reads as a backslash: no caret
      // reaches the file as itself.
      case '^': out += "\\^{}"; break;
      // Control characters end lines, are invalid or outer macros to TeX
      // (a form feed is \par): they become blanks.
      case '\t': out += c; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += ' ';
        } else {
          out += c;
        }
        break;
    }
  }
}

std::string TexEscape(std::string_view text) {
  std::string out;
  TexEscapeInto(text, out);
  return out;
}

namespace {

// The comment block at the top of every book file: the macros the file uses.
const char* const kTexPrologue[] = {
    "% This file assumes that the following macros have already been defined:",
    "% \\BookTitle{#1} Prints the title of the book and possibly saves it for headers.",
    "% \\ShortTitle{#1} Indicates the book \"short title\" for header use.",
    "% \\PsalmChap{#1} Indicates a Psalm chapter number: prints \"Psalm #1\"",
    "% \\Chap{#1} Indicates beginning of a new chapter. May typeset a large number.",
    "% \\OneChap Indicates the beginning of the one and only chapter of a book.",
    "% \\VS{#1} Indicates the beginning of a verse other than 1. May print a superscript number and set a header mark.",
    "% \\VerseOne Indicates the beginning of verse one of a chapter.",
    "% \\PPE Start a new prose paragraph.",
    "% \\PFL Start a new poetry first line (hanging indent level 1)",
    "% \\PNL Start a new poetry next line (hanging indent level 2)",
    "% \\LBR Prose paragraph line break",
    "% \\FTST Optional opening mark for portion footnote applies to",
    "% \\FTNT{#1} Insert #1 as a footnote",
    "% \\PsalmBookTitle{#1} Typeset the psalm book title in #1",
    "% \\PsalmTitle{#1} Typeset the psalm title in #1",
    "% \\Speaker{#1} Typeset an indicator of who is speaking in Song of Solomon",
    "% \\QR Start right justification",
    "% \\QL start left justification",
    "% \\ULB begin underline",
    "% \\ULE end underline",
    "% \\JFont Start font for Jesus' words (red or bold)",
    "% \\BFont Start normal Bible font",
};

// Obadiah, 2 John, 3 John and Jude: their chapter mark writes \OneChap and
// their footnotes give the verse alone.
bool IsOneChapterBook(BookNumberT book) { return book == 31 || book == 87 || book == 88 || book == 89; }

// What a book file has begun and not yet ended: fonts, notes, titles and right
// justification. The writer keeps them on a span stack so that every end it
// writes ends something it began, in the order TeX needs.
enum class TexGroup : SpanKind { Italic, Red, Underline, Note, PsalmBookTitle, PsalmTitle, Speaker, RightJustify };

constexpr SpanKind Kind(TexGroup group) { return static_cast<SpanKind>(group); }

class TexWriter : public FormatWriter, private SpanMarkup {
 public:
  const char* StatusText() const override { return "Converting to TeX"; }
  bool WantsAscii() const override { return false; }
  bool TakesHelps() const override { return true; }

  void Start(ConversionState& state) override {
    state_ = &state;
    const std::string folder = DestFolder(state.Self.DestName());
    auxFile_.FollowRules(state.OutputFiles);
    auxFile_.Create(folder + "version.tex");
    auxFile_.Write(FormatLongDate(state.Reader.SourceDate));
    auxFile_.Close();
    // The edition's name and code, for the title page of the typeset book.
    auxFile_.Create(folder + "edition.tex");
    auxFile_.Write("\\def\\TranslationName{");
    auxFile_.Write(TexEscape(state.Reader.Header1));
    auxFile_.WriteLine("}");
    auxFile_.Write("\\def\\TranslationCode{");
    auxFile_.Write(TexEscape(state.Reader.Header2));
    auxFile_.WriteLine("}");
    auxFile_.Close();
    texOpen_ = false;
    keepWithNext_ = false;
    oneChapterBook_ = false;
    spans_.Clear();
    outColumn_ = 0;
  }

  void HandleToken(ConversionState& state) override {
    // Left-out text drops its punctuation with its words.
    switch (state.TokenKind) {
      case tkWord:
        if (texOpen_ && state.Printing && !state.Skipping) {
          Put(state, state.TokenText);
          EndPiece(state);
        }
        break;
      case tkSpace:
        if (texOpen_ && state.Printing && !state.Skipping) {
          Put(state, state.TokenText);
          if (outColumn_ > 68) {
            EndLine(state);
          } else {
            EndPiece(state);
          }
        }
        break;
      case tkPunct:
        if (texOpen_ && state.Printing && !state.Skipping) {
          PutEscaped(state, state.TokenText);
          EndPiece(state);
        }
        break;
      default: TagToken(state); break;
    }
  }

  void Finish(ConversionState& state) override { CloseTexFile(state); }

 private:
  // The tags and the end of the input: one case a tag; a tag the writer does
  // nothing with is in the last group.
  void TagToken(ConversionState& state) {
    switch (state.TokenTag) {
      case Tag::None: CloseTexFile(state); break;  // the end of the input

      case Tag::VerseMark:
        if (state.Printing && texOpen_) Verse(state);
        break;
      case Tag::ChapterMark:
        if (state.Printing && texOpen_) Chapter(state);
        break;
      case Tag::BookMark:
        if (state.Printing) {
          CloseTexFile(state);
          state.Prose = true;
          oneChapterBook_ = IsOneChapterBook(state.Reader.BookNumber);
        }
        break;

      // A book's file begins at its first title end; one that is not printed
      // gets none, but the previous book's file ends there all the same.
      case Tag::Helps:
      case Tag::TitleClose:
        if (!state.BookUnitBegins) break;
        if (state.Printing) {
          StartTexBook(state);
        } else {
          CloseTexFile(state);
        }
        break;
      // Groups are begun only in a book's file (none is open outside one).
      case Tag::PsalmBookTitleOpen:
        if (!texOpen_) break;
        Open(TexGroup::PsalmBookTitle);
        EndPiece(state);
        keepWithNext_ = true;
        break;
      case Tag::PsalmBookTitleClose: Close(TexGroup::PsalmBookTitle); break;
      case Tag::PsalmTitleOpen:
        if (!texOpen_) break;
        Open(TexGroup::PsalmTitle);
        EndPiece(state);
        break;
      case Tag::PsalmTitleClose: Close(TexGroup::PsalmTitle); break;
      case Tag::SpeakerOpen:
        if (!texOpen_) break;
        Open(TexGroup::Speaker);
        EndPiece(state);
        keepWithNext_ = true;
        break;
      case Tag::SpeakerClose: Close(TexGroup::Speaker); break;
      case Tag::ParagraphEnd:
        if (texOpen_) Break(state, state.Prose ? "\\PPE{}" : "\\PFL{}");
        break;
      case Tag::LineBreak:
        if (texOpen_) Break(state, state.Prose ? "\\LBR{}" : "\\PNL{}");
        break;
      case Tag::NotePassage:
        if (!texOpen_) break;
        Put(state, "\\FTST{}");
        EndPiece(state);
        break;
      case Tag::NoteOpen:
        if (texOpen_) Open(TexGroup::Note);
        outColumn_ = 0;
        keepWithNext_ = true;
        break;
      case Tag::NoteClose:
        if (texOpen_ && Close(TexGroup::Note)) EndPiece(state);
        break;

      case Tag::ItalicsOpen: Font(state, TexGroup::Italic, true); break;
      case Tag::ItalicsClose: Font(state, TexGroup::Italic, false); break;
      case Tag::RedOpen: Font(state, TexGroup::Red, true); break;
      case Tag::RedClose: Font(state, TexGroup::Red, false); break;
      case Tag::UnderlineOpen: Font(state, TexGroup::Underline, true); break;
      case Tag::UnderlineClose: Font(state, TexGroup::Underline, false); break;

      case Tag::RightJustifyOpen:
        if (texOpen_ && !IsOpen(TexGroup::RightJustify)) Open(TexGroup::RightJustify);
        break;
      case Tag::RightJustifyClose:
      case Tag::LeftJustify: Close(TexGroup::RightJustify); break;

      // The header fields reach the files through the reader (the book's
      // title) and the trailer (the draft notice); the title block's words are
      // in the title line, not in the text. The macros have no bold. The part
      // marks, left-out text and poetry set the shared state's Printing,
      // Skipping and Prose before the writer sees them.
      case Tag::Header1:
      case Tag::Header2:
      case Tag::Header3:
      case Tag::Header4:
      case Tag::HeaderA:
      case Tag::HeaderC:
      case Tag::HeaderE:
      case Tag::HeaderL:
      case Tag::HeaderO:
      case Tag::HeaderP:
      case Tag::HeaderR:
      case Tag::HeaderS:
      case Tag::HeaderT:
      case Tag::HeaderU:
      case Tag::HeaderV:
      case Tag::HeaderW:
      case Tag::HeaderY:
      case Tag::HeaderEnd:
      case Tag::TitleOpen:
      case Tag::ShortTitleOpen:
      case Tag::ShortTitleClose:
      case Tag::BoldOpen:
      case Tag::BoldClose:
      case Tag::OldTestament:
      case Tag::NewTestament:
      case Tag::Apocrypha:
      case Tag::LeftOutOpen:
      case Tag::LeftOutClose:
      case Tag::LeftOutNoteOpen:
      case Tag::LeftOutNoteClose:
      case Tag::PoetryOpen:
      case Tag::PoetryClose:
      case Tag::TextEnd:
      case Tag::Unknown: break;
    }
  }

  // Writes a piece of the current line and counts its characters.
  void Put(ConversionState& state, std::string_view text) {
    state.OutFile.Write(text);
    outColumn_ += static_cast<int>(text.size());
  }
  // Source text (punctuation, marks) with TeX's special characters escaped.
  void PutEscaped(ConversionState& state, std::string_view text) {
    TexEscapeInto(text, escaped_);
    Put(state, escaped_);
  }
  // A piece that does not end a line goes to disk at once, so the book file
  // follows the conversion token by token.
  void EndPiece(ConversionState& state) { state.OutFile.Flush(); }
  void EndLine(ConversionState& state) {
    state.OutFile.Write("\r\n");
    outColumn_ = 0;
  }
  void PutLine(ConversionState& state, std::string_view text) {
    state.OutFile.Write(text);
    EndLine(state);
  }

  bool IsOpen(TexGroup group) const { return spans_.IsOpen(Kind(group)); }
  void Open(TexGroup group) { spans_.Open(*this, Kind(group)); }
  // Ends the latest group of a kind (the groups begun after it are ended
  // first and begun again after it); false, with nothing written, when none
  // is open.
  bool Close(TexGroup group) { return spans_.Close(*this, Kind(group)); }

  // Writes the beginning of a group.
  void OpenSpan(SpanKind kind, std::size_t, bool) override {
    ConversionState& state = *state_;
    switch (static_cast<TexGroup>(kind)) {
      case TexGroup::Italic: Put(state, "\\it{}"); break;
      case TexGroup::Red: Put(state, "\\JFont{}"); break;
      case TexGroup::Underline: Put(state, "\\ULB{}"); break;
      case TexGroup::Note: {
        const TReadMST& reader = state.Reader;
        state.OutFile.Write("{\\FTNT{");
        if (!oneChapterBook_) {
          TexEscapeInto(reader.ChapterStr, escaped_);
          state.OutFile.Write(escaped_);
          state.OutFile.Write(":");
        }
        TexEscapeInto(reader.VerseStr, escaped_);
        state.OutFile.Write(escaped_);
        state.OutFile.Write(" ");
        EndLine(state);
        break;
      }
      case TexGroup::PsalmBookTitle: Put(state, "\\PsalmBookTitle{"); break;
      case TexGroup::PsalmTitle: Put(state, "\\PsalmTitle{"); break;
      case TexGroup::Speaker: Put(state, "\\Speaker{"); break;
      case TexGroup::RightJustify: PutLine(state, "\\QR{}"); break;
    }
  }

  // Writes the end of a group. A font's end sets again the fonts still begun:
  // red letters (else the normal font), underline, italics.
  void CloseSpan(SpanKind kind, std::size_t) override {
    ConversionState& state = *state_;
    switch (static_cast<TexGroup>(kind)) {
      case TexGroup::Italic:
        Put(state, IsOpen(TexGroup::Red) ? "\\/\\JFont{}" : "\\/\\BFont{}");
        if (IsOpen(TexGroup::Underline)) Put(state, "\\ULB{}");
        break;
      case TexGroup::Red:
        Put(state, "\\BFont{}");
        if (IsOpen(TexGroup::Underline)) Put(state, "\\ULB{}");
        if (IsOpen(TexGroup::Italic)) Put(state, "\\it{}");
        break;
      case TexGroup::Underline:
        Put(state, "\\ULE{}");
        if (IsOpen(TexGroup::Red)) Put(state, "\\JFont{}");
        if (IsOpen(TexGroup::Italic)) Put(state, "\\it{}");
        break;
      case TexGroup::Note: Put(state, "}}"); break;
      case TexGroup::PsalmBookTitle:
      case TexGroup::PsalmTitle:
      case TexGroup::Speaker: PutLine(state, "}"); break;
      case TexGroup::RightJustify: PutLine(state, "\\QL{}"); break;
    }
  }

  void Verse(ConversionState& state) {
    const TReadMST& reader = state.Reader;
    if (reader.VerseNumber == 1) {
      Put(state, "\\VerseOne{}");
    } else {
      Put(state, "\\VS{");
      PutEscaped(state, reader.VerseStr);
      Put(state, "}");
    }
    EndPiece(state);
    keepWithNext_ = false;
  }

  void Chapter(ConversionState& state) {
    const TReadMST& reader = state.Reader;
    if (reader.BookNumber == kPsalms) {
      Put(state, "\\PsalmChap{");
      PutEscaped(state, reader.ChapterStr);
      Put(state, "}");
      EndPiece(state);
    } else if (oneChapterBook_) {
      PutLine(state, "\\OneChap{}");
    } else {
      Put(state, "\\Chap{");
      PutEscaped(state, reader.ChapterStr);
      Put(state, "}");
      EndPiece(state);
    }
    keepWithNext_ = true;
  }

  // A paragraph or line break; every break up to the next verse stays with
  // the heading or note before it.
  void Break(ConversionState& state, const char* macro) {
    if (keepWithNext_) state.OutFile.Write("\\nobreak{}");
    PutLine(state, macro);
  }

  // Italics, red letters and underline are each begun once: a second
  // beginning while one is open writes nothing. Fonts are written only in a
  // book's file and a part that is printed.
  void Font(ConversionState& state, TexGroup kind, bool opening) {
    if (!state.Printing || !texOpen_) return;
    if (opening) {
      if (IsOpen(kind)) return;
      Open(kind);
    } else if (!Close(kind)) {
      return;
    }
    EndPiece(state);
  }

  // Opens the file of the reader's book with the prologue and the title line.
  // (This and CloseTexFile, once a book, stay out of line: inlined into the
  // token handling they cost every word a register.)
  [[gnu::noinline]] void StartTexBook(ConversionState& state) {
    CloseTexFile(state);
    const TReadMST& reader = state.Reader;
    state.OutFileName = DestFolder(state.Self.DestName()) + ShortNameOf(reader.BookNumber) + ".tex";
    state.OutFile.Create(state.OutFileName);
    for (const char* line : kTexPrologue) state.OutFile.WriteLine(line);
    state.OutFile.Write("\\ShortTitle{");
    state.OutFile.Write(TexEscape(reader.BookName));
    state.OutFile.Write("}\\BookTitle{");
    state.OutFile.Write(TexEscape(reader.Title));
    state.OutFile.WriteLine("}\\BFont");
    outColumn_ = 0;
    texOpen_ = true;
    spans_.Clear();  // a book begins with nothing open
    state.InNote = false;
    state.NoteNumber = 1;
  }

  // Ends what the book left open, so that the file typesets on its own, and
  // closes it.
  [[gnu::noinline]] void CloseTexFile(ConversionState& state) {
    if (!texOpen_) return;
    spans_.CloseAll(*this);
    state.OutFile.Write("\r\n");
    texOpen_ = false;
    state.OutFile.Close();
  }

  std::string escaped_;  // reused buffer for escaped punctuation and marks

  ConversionState* state_ = nullptr;  // the conversion, from Start on
  bool texOpen_ = false;         // a book's file is open
  int outColumn_ = 0;            // bytes written on the file's current line
  bool keepWithNext_ = false;    // the next paragraph may not start a page
  bool oneChapterBook_ = false;  // the book's verses carry no chapter number
  SpanStack spans_;              // what the book file has begun, innermost last
  TextFile auxFile_;             // version.tex, edition.tex
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTexWriter() { return std::make_unique<TexWriter>(); }

}  // namespace mst
