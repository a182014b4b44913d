// Format 4: one HTML page per book for a Bible site, with a script call at
// every verse and the notes at the end of the page. A page's notes are held
// until the page ends: the first 64 KB in memory, the rest in a temporary file
// (SpooledText), so memory stays flat however long the book.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "base/DateText.h"
#include "base/Paths.h"
#include "base/SpooledText.h"
#include "conversion/SiteAddresses.h"
#include "conversion/TextHelpers.h"
#include "formats/Formats.h"
#include "formats/HtmlText.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/Tokens.h"

namespace mst {
namespace {

constexpr int kHtmlLineWidth = 75;

// Each byte of a run of text as HtmlTextPiece writes it: whether its page
// form is other than the byte itself, and its columns. Words and blanks hold
// only bytes that stay as they are, one column each.
struct RunByteTable {
  bool Escaped[256] = {};
  unsigned char Columns[256] = {};
  RunByteTable() {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const HtmlPiece piece = HtmlTextPiece(static_cast<unsigned char>(b));
      Escaped[b] = piece.Text != std::string_view(&byte, 1);
      Columns[b] = static_cast<unsigned char>(piece.Columns);
    }
  }
};
const RunByteTable kRunBytes;

// Appends text as its tokens' pieces: the bytes that stay a stretch at a time.
void AppendRunPieces(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kRunBytes.Escaped[c]) continue;
    out.append(text.data() + from, i - from);
    out += HtmlTextPiece(c).Text;
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

class HtmlWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to HTML"; }
  bool WantsAscii() const override { return false; }
  bool WantsRuns() const override { return true; }
  bool TakesHelps() const override { return true; }

  void Start(ConversionState& state) override {
    state.InRed = false;
    state.Prose = true;
    htmlOpen_ = false;
    lineColumns_ = HtmlColumns(state.LineText);
  }

  void HandleToken(ConversionState& state) override;

  void Finish(ConversionState& state) override { FinishHtmlPage(state); }

 private:
  void TextToken(ConversionState& state);
  void TextRun(ConversionState& state);
  void SyncTag(ConversionState& state);
  void BookTitleTag(ConversionState& state);
  void FormatTag(ConversionState& state);
  void FontTag(ConversionState& state);
  void NoteMarker(ConversionState& state);

  void StartHtmlPage(ConversionState& state);
  void FinishHtmlPage(ConversionState& state);
  // Called after every piece appended: most leave the line within its width.
  void WrapHtmlLine(ConversionState& state) {
    if (lineColumns_ > kHtmlLineWidth) BreakHtmlLine(state);
  }
  bool BreakHtmlLine(ConversionState& state, bool more = false);
  void WriteNotes(ConversionState& state);
  // The page's notes, appended to here. What memory holds of them goes to the
  // file at every verse mark and paragraph break once it has reached its
  // bound: the notes between add at most a verse's or a paragraph's.
  std::string& Notes() { return notes_.Text(); }
  void HtmlParagraphBreak(ConversionState& state);
  // LineText holds no text yet: nothing, or only the start of a paragraph, a
  // poetry line or list, or the end of a list.
  bool AtBlockStart(const ConversionState& state) const {
    const std::string& line = state.LineText;
    return line.empty() || line == "<p>" || line == "</span><p><span class=\"j\">" || line == "<dt>" ||
           line == "<dd>" || line == "<dl>" || line == "<dl><span class=\"j\">" || line == "</dl>";
  }
  void HtmlLineBreak(ConversionState& state);

  // LineText is changed only through these, which keep lineColumns_ in step.
  void SetLine(ConversionState& state, std::string_view markup) {
    state.LineText.assign(markup.data(), markup.size());
    lineColumns_ = static_cast<int>(markup.size());
  }
  void AppendMarkup(ConversionState& state, std::string_view markup) {
    state.LineText.append(markup.data(), markup.size());
    lineColumns_ += static_cast<int>(markup.size());
  }
  // Writes LineText and empties it.
  void WriteLine(ConversionState& state) {
    state.OutFile.WriteLine(state.LineText);
    SetLine(state, {});
  }

  // The book of the open page. The typo link names it: PrevBookNumber names it
  // too when the next book's mark or the end tag finishes the page, but not
  // after a cancel, at an end of input without an end tag, or after a book mark
  // that came while the part was not printed.
  BookNumberT pageBook_ = 0;
  // Columns of LineText as the 8-bit page would count them (see HtmlText.h).
  int lineColumns_ = 0;
  std::string scratch_;
  // The open page's notes, written at its end.
  static constexpr std::size_t kHeldNotes = std::size_t{1} << 16;
  SpooledText notes_{kHeldNotes};

  bool htmlOpen_ = false;  // a book's page is open
};

void HtmlWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct: TextToken(state); break;
    case tkText: TextRun(state); break;
    case tkSyncTag: SyncTag(state); break;
    case tkBookTitleTag: BookTitleTag(state); break;
    case tkFormatTag: FormatTag(state); break;
    case tkFontTag: FontTag(state); break;
    case tkEof: FinishHtmlPage(state); break;
    default: break;  // header, end and justification tags
  }
}

void HtmlWriter::TextToken(ConversionState& state) {
  if (!state.Printing) return;
  // Words (letters and hyphens) and blanks need no escaping: one column a byte.
  const bool plain = state.TokenKind != tkPunct;
  if (state.InNote) {
    std::string& notes = Notes();
    if (plain) {
      AppendToken(notes, state.TokenText);
      return;
    }
    for (char c : state.TokenText) notes += HtmlTextPiece(static_cast<unsigned char>(c)).Text;
    return;
  }
  if (state.Skipping) return;
  if (plain) {
    AppendToken(state.LineText, state.TokenText);
    lineColumns_ += static_cast<int>(state.TokenText.size());
    WrapHtmlLine(state);
    return;
  }
  for (char c : state.TokenText) {
    const HtmlPiece piece = HtmlTextPiece(static_cast<unsigned char>(c));
    state.LineText += piece.Text;
    lineColumns_ += piece.Columns;
  }
  WrapHtmlLine(state);
}

// A run of text as its tokens one by one: the line is wrapped after the token
// that takes it past 75 columns, as it would be after that token alone.
void HtmlWriter::TextRun(ConversionState& state) {
  if (!state.Printing) return;
  std::string_view run = state.TokenText;
  if (state.InNote) {
    AppendRunPieces(Notes(), run);
    return;
  }
  if (state.Skipping) return;
  while (!run.empty()) {
    int columns = lineColumns_;
    std::size_t at = 0;
    for (; at < run.size(); ++at) {
      columns += kRunBytes.Columns[static_cast<unsigned char>(run[at])];
      if (columns > kHtmlLineWidth) break;
    }
    if (at == run.size()) {
      AppendRunPieces(state.LineText, run);
      lineColumns_ = columns;
      return;
    }
    const std::size_t end = reading::TokenEnd(run, at);
    for (std::size_t i = at + 1; i < end; ++i) columns += kRunBytes.Columns[static_cast<unsigned char>(run[i])];
    AppendRunPieces(state.LineText, run.substr(0, end));
    lineColumns_ = columns;
    BreakHtmlLine(state);
    run.remove_prefix(end);
  }
}

void HtmlWriter::SyncTag(ConversionState& state) {
  if (!state.Printing) return;
  const TReadMST& reader = state.Reader;
  switch (state.TokenTag) {
    case Tag::VerseMark: {
      notes_.SpillIfFull();
      const std::size_t before = state.LineText.size();
      state.LineText += state.InRed ? "<script type=\"text/javascript\">cj("
                                    : "<script type=\"text/javascript\">cb(";
      AppendScriptArgument(state.LineText, reader.ChapterStr);
      state.LineText += ',';
      AppendScriptArgument(state.LineText, reader.VerseStr);
      state.LineText += ");</script>";
      lineColumns_ += static_cast<int>(state.LineText.size() - before);
      WrapHtmlLine(state);
      break;
    }
    case Tag::ChapterMark:
      if (reader.BookNumber != kPsalms) break;
      HtmlParagraphBreak(state);
      if (htmlOpen_) {
        scratch_ = "<H2>";
        AppendHtmlText(scratch_, reader.HeaderU);
        scratch_ += ' ';
        AppendHtmlAttribute(scratch_, reader.ChapterStr);
        scratch_ += "</H2>";
        state.OutFile.WriteLine(scratch_);
        state.OutFile.WriteLine("");
      }
      break;
    case Tag::BookMark:
      // The next book's page begins at its title end.
      state.Prose = true;
      FinishHtmlPage(state);
      break;
    default: break;
  }
}

void HtmlWriter::BookTitleTag(ConversionState& state) {
  switch (state.TokenTag) {
    // A book's page begins at its first title end; one that is not printed
    // gets none, but the previous book's page ends there all the same.
    case Tag::TitleClose:
    case Tag::Helps:
      if (!state.BookUnitBegins) break;
      if (state.Printing) {
        StartHtmlPage(state);
      } else {
        FinishHtmlPage(state);
      }
      break;
    case Tag::SpeakerOpen: AppendMarkup(state, "<I>"); break;
    case Tag::SpeakerClose: AppendMarkup(state, "</I>"); break;
    // A psalm's title is a block of its own, in italics: verse 1 begins the next.
    case Tag::PsalmTitleOpen:
      if (!state.Printing || !htmlOpen_) break;
      if (!AtBlockStart(state)) HtmlParagraphBreak(state);
      AppendMarkup(state, "<I>");
      break;
    case Tag::PsalmTitleClose:
      if (!state.Printing || !htmlOpen_) break;
      AppendMarkup(state, "</I>");
      HtmlParagraphBreak(state);
      break;
    // Other title tags write nothing: psalm book titles are ordinary text, and
    // the book title's words are dropped when the page starts. The part marks
    // and left-out text set the shared state's Printing and Skipping before
    // the writer sees them.
    default: break;
  }
}

void HtmlWriter::FormatTag(ConversionState& state) {
  switch (state.TokenTag) {
    case Tag::ParagraphEnd:
      if (state.InNote)
        Notes() += "<p>";
      else
        HtmlParagraphBreak(state);
      break;
    case Tag::LineBreak:
      if (state.InNote)
        Notes() += "<BR> &nbsp;&nbsp;";
      else
        HtmlLineBreak(state);
      break;
    // Prose follows the poetry marks before the writer sees them.
    case Tag::PoetryOpen:
      if (!state.ProseSwitched || !htmlOpen_) return;
      if (state.InRed) AppendMarkup(state, "</span>");
      WriteLine(state);
      SetLine(state, state.InRed ? "<dl><span class=\"j\">" : "<dl>");
      break;
    case Tag::PoetryClose:
      if (!state.ProseSwitched || !htmlOpen_) return;
      WriteLine(state);
      SetLine(state, "</dl>");
      break;
    case Tag::NotePassage: {
      state.RangeOpen = true;
      const std::size_t before = state.LineText.size();
      state.LineText += "<a href=\"#N";
      AppendNumber(state.LineText, state.NoteNumber);
      state.LineText += "\">";
      lineColumns_ += static_cast<int>(state.LineText.size() - before);
      break;
    }
    case Tag::NoteOpen:
      NoteMarker(state);
      state.RangeOpen = false;
      state.InNote = true;
      state.Skipping = true;
      break;
    case Tag::NoteClose:
      ++state.NoteNumber;
      state.InNote = false;
      state.Skipping = false;
      break;
    default: break;
  }
}

void HtmlWriter::NoteMarker(ConversionState& state) {
  const TReadMST& reader = state.Reader;
  if (state.RangeOpen) {
    // The passage since "<RB>" is the link to the note.
    AppendMarkup(state, "</a>");
  } else {
    const std::size_t before = state.LineText.size();
    state.LineText += "<font color=\"#0000ff\" size=-1><sup><a href=\"#N";
    AppendNumber(state.LineText, state.NoteNumber);
    state.LineText += "\">*</a></sup></font>";
    lineColumns_ += static_cast<int>(state.LineText.size() - before);
    WrapHtmlLine(state);
  }
  std::string& notes = Notes();
  notes += "<p><a name = \"N";
  AppendNumber(notes, state.NoteNumber);
  notes += "\">[";
  AppendNumber(notes, state.NoteNumber);
  notes += "]</a> <a href=\"#C";
  AppendHtmlAttribute(notes, reader.ChapterStr);
  notes += 'V';
  AppendHtmlAttribute(notes, reader.VerseStr);
  notes += "\">back to ";
  AppendHtmlAttribute(notes, reader.ChapterStr);
  notes += ':';
  AppendHtmlAttribute(notes, reader.VerseStr);
  notes += "</a> ";
}

void HtmlWriter::FontTag(ConversionState& state) {
  if (!state.Printing) return;
  switch (state.TokenTag) {
    case Tag::ItalicsOpen: AppendMarkup(state, "<I>"); break;
    case Tag::ItalicsClose: AppendMarkup(state, "</I>"); break;
    case Tag::BoldOpen: AppendMarkup(state, "<b>"); break;
    case Tag::BoldClose: AppendMarkup(state, "</b>"); break;
    case Tag::RedOpen:
      if (!state.InRed) AppendMarkup(state, "<span class=\"j\">");
      state.InRed = true;
      break;
    case Tag::RedClose:
      if (state.InRed) AppendMarkup(state, "</span>");
      state.InRed = false;
      break;
    case Tag::UnderlineOpen:
      if (!state.InUnderline) AppendMarkup(state, "<U>");
      state.InUnderline = true;
      break;
    case Tag::UnderlineClose:
      if (state.InUnderline) AppendMarkup(state, "</U>");
      state.InUnderline = false;
      break;
    default: break;
  }
}

// Cuts lines of up to 75 columns from LineText while more than that is left.
// The search of a line's last blank reads no further than its 75 columns, so
// text that comes after changes none of the lines cut. A line with no blank in
// its width takes the rest of the text: true then; with more (the text goes
// on, as a page's notes do when they come back in pieces) its end waits for
// the rest.
bool HtmlWriter::BreakHtmlLine(ConversionState& state, bool more) {
  std::string& line = state.LineText;
  // Lines are written from where the last one ended; the written part is
  // erased once at the end, so a long line (a page's notes) is not moved
  // again for every line cut from it.
  std::size_t from = 0;
  while (lineColumns_ > kHtmlLineWidth) {
    // The last blank at a column from 1 to 75, counting as the 8-bit page would.
    std::size_t blank = std::string::npos;
    int blankColumn = 0;
    int column = 0;
    for (std::size_t i = from; i < line.size() && column < kHtmlLineWidth;) {
      // A run of one-column bytes (the usual case), as far as column 75.
      const std::size_t limit = std::min(line.size(), i + static_cast<std::size_t>(kHtmlLineWidth - column));
      const std::size_t wide = NextWidePiece(line, i, limit);
      if (wide > i) {
        if (const void* found = ::memrchr(line.data() + i, ' ', wide - i)) {
          blank = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
          blankColumn = column + static_cast<int>(blank - i) + 1;
        }
        column += static_cast<int>(wide - i);
        i = wide;
        continue;
      }
      int width = 0;
      i += HtmlPieceAt(line, i, width);
      column += width;
    }
    if (blank == std::string::npos) {
      if (htmlOpen_) {
        const std::string_view rest = std::string_view(line).substr(from);
        if (more) {
          state.OutFile.Write(rest);
        } else {
          state.OutFile.WriteLine(rest);
        }
      }
      SetLine(state, {});
      return true;
    }
    // The blank itself is dropped.
    if (htmlOpen_) state.OutFile.WriteLine(std::string_view(line).substr(from, blank - from));
    from = blank + 1;
    lineColumns_ -= blankColumn;
  }
  if (from > 0) line.erase(0, from);
  return false;
}

void HtmlWriter::HtmlParagraphBreak(ConversionState& state) {
  if (!state.Printing) return;
  notes_.SpillIfFull();
  WrapHtmlLine(state);
  if (!htmlOpen_) return;
  WriteLine(state);
  if (state.Prose)
    SetLine(state, state.InRed ? "</span><p><span class=\"j\">" : "<p>");
  else
    SetLine(state, "<dt>");
}

void HtmlWriter::HtmlLineBreak(ConversionState& state) {
  if (!state.Printing) return;
  WrapHtmlLine(state);
  if (!htmlOpen_) return;
  if (state.Prose) {
    AppendMarkup(state, "<br>");
    WriteLine(state);
  } else {
    WriteLine(state);
    SetLine(state, "<dd>");
  }
}

// The page's notes: one paragraph after a rule, its lines cut as the text's
// are. They come back in pieces, each added to LineText and its lines cut
// while more than a line's columns are counted: a piece that the next could
// change (the end of "&amp;" or of a UTF-8 form) waits uncounted, so the lines
// are those of the notes cut as one text.
void HtmlWriter::WriteNotes(ConversionState& state) {
  if (notes_.Empty()) return;
  SetLine(state, "<p><hr><p>Notes:");
  std::string& line = state.LineText;
  std::size_t uncounted = 0;  // bytes at the end of LineText whose columns are not counted yet
  bool rest = false;          // a line without a blank takes the rest of the notes as it is
  notes_.ReadBack([&](std::string_view piece) {
    if (rest) {
      state.OutFile.Write(piece);
      return;
    }
    line.append(piece);
    const std::size_t end = CountHtmlColumns(line, line.size() - piece.size() - uncounted, true, lineColumns_);
    uncounted = line.size() - end;
    rest = BreakHtmlLine(state, true);
  });
  notes_.Clear();
  if (rest) {
    state.OutFile.Write("\r\n");
  } else {
    CountHtmlColumns(line, line.size() - uncounted, false, lineColumns_);
    WrapHtmlLine(state);
  }
  WriteLine(state);
}

void HtmlWriter::StartHtmlPage(ConversionState& state) {
  if (htmlOpen_) FinishHtmlPage(state);
  SetLine(state, {});
  notes_.Clear();
  state.InNote = false;
  state.NoteNumber = 1;

  const TReadMST& reader = state.Reader;
  const std::string& shortName = ShortNameOf(reader.BookNumber);  // RangeError above 91
  state.OutFileName = DestFolder(state.Self.DestName()) + shortName + ".htm";
  state.OutFile.Create(PlatformPath(state.OutFileName));
  pageBook_ = reader.BookNumber;

  const std::string title = ToAscii(reader.Title);
  std::string titleAttribute;
  AppendHtmlAttribute(titleAttribute, title);
  std::string titleText;
  AppendHtmlText(titleText, title);

  std::string line;
  state.OutFile.WriteLine("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  state.OutFile.WriteLine("<html>");
  state.OutFile.WriteLine("<head>");
  state.OutFile.WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
  state.OutFile.WriteLine("<meta http-equiv=\"Content-Script-Type\" content=\"text/javascript\">");
  line = "<meta name=\"description\" content=\"" + titleAttribute + " (Holy Bible)\">";
  state.OutFile.WriteLine(line);
  line = "<meta name=\"keywords\" content=\"" + shortName + ", " + titleAttribute +
         ", Bible, Christian, Holy Bible, Bible search, Tanakh, Torah, Scriptures, Scripture, "
         "Bibles, Gospel, Gospels, bible\">";
  state.OutFile.WriteLine(line);
  line = "<title>" + titleAttribute + "</title>";
  state.OutFile.WriteLine(line);
  state.OutFile.WriteLine("<link type=\"text/css\" rel=\"stylesheet\" href=\"zrv.css\">");
  state.OutFile.WriteLine("<script src=\"zrv.js\" type=\"text/javascript\"></script>");
  line = "<link rel=Home href=\"";
  AppendHtmlAttribute(line, state.Self.Sites.Home);
  line += "\">";
  state.OutFile.WriteLine(line);
  state.OutFile.WriteLine("<link rel=Glossary href=\"glossary.htm\">");
  state.OutFile.WriteLine("</head>");
  state.OutFile.WriteLine("<body>");
  state.OutFile.WriteLine(
      "<div class=\"csswarning\"><b>This page is being displayed without its intended CSS "
      "styles in zrv.css.</b><br></div>");
  state.OutFile.WriteLine(
      "<script type=\"text/javascript\">jsmissingbegin();</script><b>This page is being "
      "displayed without the javascript in zrv.js.</b><br><script "
      "type=\"text/javascript\">jsmissingend();</script>");
  state.OutFile.WriteLine("<h1>");
  state.OutFile.WriteLine(titleText);
  state.OutFile.WriteLine("</h1><p>");
  htmlOpen_ = true;
}

void HtmlWriter::FinishHtmlPage(ConversionState& state) {
  if (!htmlOpen_) return;
  WrapHtmlLine(state);
  WriteLine(state);
  if (!state.Prose) {
    state.OutFile.WriteLine("</dl>");
    state.Prose = true;
  }
  if (state.InRed) state.OutFile.WriteLine("</span>");  // InRed stays set for the next page
  WriteNotes(state);
  const TReadMST& reader = state.Reader;
  state.OutFile.WriteLine("<p><hr><a href=\"index.htm\">[Index]</a> &nbsp;");
  std::string line = "<a href=\"";
  AppendHtmlAttribute(line, state.Self.Sites.Home);
  line += "/\">[Home]</a> &nbsp; <a href=\"";
  AppendHtmlAttribute(line, state.Self.Sites.TypoReport);
  line += "/cgi-bin/comment.cgi?translation=";
  AppendPercentEncoded(line, reader.Header2);
  line += "&book=";
  line += ShortNameOf(pageBook_);
  line += "\">[Report typo]</a>";
  state.OutFile.WriteLine(line);
  line = "<p>HTML generated " + FormatLongDate(std::time(nullptr)) + ".</body></html>";
  state.OutFile.WriteLine(line);
  state.OutFile.Close();
  htmlOpen_ = false;
}

}  // namespace

std::unique_ptr<FormatWriter> MakeHtmlWriter() { return std::make_unique<HtmlWriter>(); }

}  // namespace mst
