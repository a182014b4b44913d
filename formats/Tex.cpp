// Format 7: one file of TeX macro calls per book, and "version.tex" with the
// source date. The macros themselves come from the typesetting project.
#include "formats/Tex.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/DateText.h"
#include "base/Paths.h"
#include "conversion/PartMarks.h"
#include "formats/Formats.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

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
// justification. The writer keeps them on a stack so that every end it writes
// ends something it began, in the order TeX needs.
enum class TexGroup : std::uint8_t { Italic, Red, Underline, Note, PsalmBookTitle, PsalmTitle, Speaker, RightJustify };

class TexWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to TeX"; }
  bool WantsAscii() const override { return false; }

  void Start(ConversionState& state) override {
    const std::string folder = DestFolder(state.Self.DestName());
    auxFile_.RefuseToReplace(state.Reader.SourceFile.Identity());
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
    open_.clear();
    outColumn_ = 0;
  }

  void HandleToken(ConversionState& state) override {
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
        // Left-out text drops its punctuation with its words.
        if (texOpen_ && state.Printing && !state.Skipping) {
          PutEscaped(state, state.TokenText);
          EndPiece(state);
        }
        break;
      case tkSyncTag: SyncMark(state); break;
      case tkBookTitleTag: TitleTag(state); break;
      case tkFormatTag: FormatTag(state); break;
      case tkFontTag: FontTag(state); break;
      case tkJustifyTag: JustifyTag(state); break;
      case tkEof: CloseTexFile(state); break;
      default: break;
    }
  }

  void Finish(ConversionState& state) override { CloseTexFile(state); }

 private:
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

  bool IsOpen(TexGroup kind) const { return std::find(open_.begin(), open_.end(), kind) != open_.end(); }

  // Writes the beginning of a group and records it.
  void Open(ConversionState& state, TexGroup kind) {
    switch (kind) {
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
    open_.push_back(kind);
  }

  // Ends the group on top. A font's end sets again the fonts still begun:
  // red letters (else the normal font), underline, italics.
  void CloseTop(ConversionState& state) {
    const TexGroup kind = open_.back();
    open_.pop_back();
    switch (kind) {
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

  // Ends the latest group of a kind: the groups begun after it are ended
  // first and begun again after it. Nothing is written when none is open.
  bool Close(ConversionState& state, TexGroup kind) {
    const auto found = std::find(open_.rbegin(), open_.rend(), kind);
    if (found == open_.rend()) return false;
    const std::size_t above = static_cast<std::size_t>(found - open_.rbegin());
    reopen_.assign(open_.end() - static_cast<std::ptrdiff_t>(above), open_.end());
    for (std::size_t i = 0; i <= above; ++i) CloseTop(state);
    for (TexGroup again : reopen_) Open(state, again);
    return true;
  }

  void SyncMark(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (!state.Printing || tag.size() <= 3) return;
    const TReadMST& reader = state.Reader;
    switch (tag[2]) {
      case 'V':
        // Written whether or not a book file is open: a verse outside a book
        // file is a write to a closed file and fails the conversion.
        if (reader.VerseNumber == 1) {
          Put(state, "\\VerseOne{}");
        } else {
          Put(state, "\\VS{");
          PutEscaped(state, reader.VerseStr);
          Put(state, "}");
        }
        EndPiece(state);
        keepWithNext_ = false;
        break;
      case 'C':
        if (!texOpen_) return;
        if (reader.BookNumber == 19) {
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
        break;
      case 'B':
        CloseTexFile(state);
        state.Prose = true;
        oneChapterBook_ = IsOneChapterBook(reader.BookNumber);
        break;
      default:
        break;
    }
  }

  void TitleTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (ApplyPartMark(state)) {
      // A part mark: Printing follows it.
    } else if (tag == "<Tt>") {
      StartTexBook(state);
    } else if (tag == "<BI>") {
      state.Printing = true;
      StartTexBook(state);
    } else if (tag == "<TB>") {
      Open(state, TexGroup::PsalmBookTitle);
      EndPiece(state);
      keepWithNext_ = true;
    } else if (tag == "<TH>") {
      Open(state, TexGroup::PsalmTitle);
      EndPiece(state);
    } else if (tag == "<TS>") {
      Open(state, TexGroup::Speaker);
      EndPiece(state);
      keepWithNext_ = true;
    } else if (tag == "<Tb>") {
      Close(state, TexGroup::PsalmBookTitle);
    } else if (tag == "<Th>") {
      Close(state, TexGroup::PsalmTitle);
    } else if (tag == "<Ts>") {
      Close(state, TexGroup::Speaker);
    } else if (tag == "<TC>") {
      state.Skipping = true;
    } else if (tag == "<Tc>") {
      state.Skipping = false;
    }
  }

  void FormatTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<CM>" || tag == "<CL>") {
      if (!texOpen_) return;
      // Every break up to the next verse stays with the heading or note before it.
      if (keepWithNext_) state.OutFile.Write("\\nobreak{}");
      if (tag == "<CM>") {
        PutLine(state, state.Prose ? "\\PPE{}" : "\\PFL{}");
      } else {
        PutLine(state, state.Prose ? "\\LBR{}" : "\\PNL{}");
      }
    } else if (tag == "<Pp>") {
      state.Prose = true;
    } else if (tag == "<PP>") {
      state.Prose = false;
    } else if (tag == "<RB>") {
      Put(state, "\\FTST{}");
      EndPiece(state);
    } else if (tag == "<RF>") {
      if (texOpen_) Open(state, TexGroup::Note);
      outColumn_ = 0;
      keepWithNext_ = true;
    } else if (tag == "<Rf>") {
      if (texOpen_ && Close(state, TexGroup::Note)) EndPiece(state);
    } else if (tag == "<RN>") {
      state.Skipping = true;
    } else if (tag == "<Rn>") {
      state.Skipping = false;
    }
  }

  void FontTag(ConversionState& state) {
    if (!state.Printing || !texOpen_) return;
    const std::string_view tag = state.TokenText;
    // Italics, red letters and underline are each begun once: a second
    // beginning while one is open writes nothing.
    TexGroup kind;
    bool opening;
    if (tag == "<FI>" || tag == "<Fi>") {
      kind = TexGroup::Italic;
      opening = tag == "<FI>";
    } else if (tag == "<FR>" || tag == "<Fr>") {
      kind = TexGroup::Red;
      opening = tag == "<FR>";
    } else if (tag == "<FU>" || tag == "<Fu>") {
      kind = TexGroup::Underline;
      opening = tag == "<FU>";
    } else {
      return;
    }
    if (opening) {
      if (IsOpen(kind)) return;
      Open(state, kind);
    } else if (!Close(state, kind)) {
      return;
    }
    EndPiece(state);
  }

  void JustifyTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<JR>" && !IsOpen(TexGroup::RightJustify)) {
      Open(state, TexGroup::RightJustify);
    } else if (tag == "<JL>" || tag == "<Jr>") {
      Close(state, TexGroup::RightJustify);
    }
  }

  // Opens the file of the reader's book with the prologue and the title line.
  void StartTexBook(ConversionState& state) {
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
    open_.clear();  // a book begins with nothing open
    state.InNote = false;
    state.NoteNumber = 1;
  }

  // Ends what the book left open, so that the file typesets on its own, and
  // closes it.
  void CloseTexFile(ConversionState& state) {
    if (!texOpen_) return;
    while (!open_.empty()) CloseTop(state);
    state.OutFile.Write("\r\n");
    texOpen_ = false;
    state.OutFile.Close();
  }

  std::string escaped_;  // reused buffer for escaped punctuation and marks

  bool texOpen_ = false;         // a book's file is open
  int outColumn_ = 0;            // bytes written on the file's current line
  bool keepWithNext_ = false;    // the next paragraph may not start a page
  bool oneChapterBook_ = false;  // the book's verses carry no chapter number
  std::vector<TexGroup> open_;   // what the book file has begun, innermost last
  std::vector<TexGroup> reopen_;  // scratch: groups ended to end one below them
  TextFile auxFile_;             // version.tex, edition.tex
};

}  // namespace

std::unique_ptr<FormatWriter> MakeTexWriter() { return std::make_unique<TexWriter>(); }

}  // namespace mst
