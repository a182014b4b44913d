// Online Bible source: one import file per book, one line per verse that
// begins with the chapter and verse texts of the source.
#include "formats/OnlineBible.h"

#include <string>

#include "base/Errors.h"
#include "base/Paths.h"
#include "formats/Formats.h"
#include "formats/ImportCommon.h"
#include "source/ReadMST.h"

namespace mst {

const char* const OnlineBibleAbbrev[kOnlineBibleAbbrevCount] = {
    "Preface", "Ge",      "Ex",     "Le",     "Nu",      "De",     "Jos",     "Jud",
    "Ru",      "1Sa",     "2Sa",    "1Ki",    "2Ki",     "1Ch",    "2Ch",     "Ezr",
    "Ne",      "Es",      "Job",    "Ps",     "Pr",      "Ec",     "So",      "Isa",
    "Jer",     "La",      "Eze",    "Da",     "Ho",      "Joe",    "Am",      "Ob",
    "Jon",     "Mic",     "Na",     "Hab",    "Zep",     "Hag",    "Zec",     "Mal",
    "Tobit",   "Judith",  "Esther", "Wisdom", "Sirach",  "Baruch", "Let",     "Azar",
    "Susanna", "Bel",     "1Mac",   "2Mac",   "1Esdras", "Man",    "P1",      "3Mac",
    "2Esdras", "4Mac",    "AddDan", "",       "",        "",       "",        "",
    "Mt",      "Mr",      "Lu",     "Joh",    "Ac",      "Ro",     "1Co",     "2Co",
    "Ga",      "Eph",     "Php",    "Col",    "1Th",     "2Th",    "1Ti",     "2Ti",
    "Tit",     "Phm",     "Heb",    "Jas",    "1Pe",     "2Pe",    "1Jo",     "2Jo",
    "3Jo",     "Jude",    "Re",
};

const char* OnlineBibleFileName(unsigned bookNumber) {
  if (bookNumber >= kOnlineBibleAbbrevCount || OnlineBibleAbbrev[bookNumber][0] == '\0') {
    throw RangeError("book number " + std::to_string(bookNumber) +
                     " has no Online Bible file name");
  }
  return OnlineBibleAbbrev[bookNumber];
}

namespace {

constexpr unsigned kRomans = 69;

class OnlineBibleWriter : public ImportFileWriter {
 public:
  const char* StatusText() const override { return "Converting to Online Bible source"; }

  void Start(ConversionState& state) override {
    ResetPsalmHeading();
    state.OutFileOpen = false;
    state.LineText.clear();
  }

  void Finish(ConversionState& state) override { FinishImportFile(state); }

 private:
  // Paragraph and line ends of printed text are blanks in the verse line.
  void ParagraphTag(ConversionState& state) override {
    if (!state.Printing || state.Skipping) return;
    switch (state.TokenTag) {
      case Tag::ParagraphEnd:
      case Tag::LineBreak: state.LineText += ' '; break;
      default: break;
    }
  }

  void TitleTag(ConversionState& state) override {
    switch (state.TokenTag) {
      // A book's file begins at its first title end; one that is not printed
      // gets none, but the previous book's file ends there all the same.
      case Tag::TitleClose:
        state.Skipping = false;
        if (!state.BookUnitBegins) break;
        if (state.Printing) {
          StartOnlineBibleBook(state);
        } else {
          FinishImportFile(state);
        }
        break;
      case Tag::PsalmTitleOpen:
        InPsalmHeading = true;
        PsalmHeading = "<<";
        break;
      case Tag::PsalmTitleClose:
        PsalmHeading += ">>";
        InPsalmHeading = false;
        break;
      default: break;
    }
  }

  // Opens the file of the reader's current book; text gathered while no file
  // was open is dropped.
  void StartOnlineBibleBook(ConversionState& state) {
    if (state.OutFileOpen) FinishImportFile(state);
    state.LineText.clear();
    state.OutFileName = DestFolder(state.Self.DestName());
    state.OutFileName += OnlineBibleFileName(state.Reader.BookNumber);
    state.OutFile.Create(PlatformPath(state.OutFileName));
    state.OutFileOpen = true;
  }

  // Without a book file a verse line has nowhere to go: the source gives
  // verses before the book's title end.
  static void RequireBookFile(const ConversionState& state) {
    if (state.OutFileOpen) return;
    const TReadMST& r = state.Reader;
    throw IoError(DestFolder(state.Self.DestName()) + "(no book file)",
                  "verse " + r.ChapterStr + ":" + r.VerseStr + " of \"" + r.BookName +
                      "\" comes before the book's title end");
  }

  // A pending line is written as gathered, trailing blanks included.
  static void WritePendingLine(ConversionState& state) {
    if (state.LineText.empty()) return;
    RequireBookFile(state);
    state.OutFile.WriteLine(state.LineText);
  }

  void VerseMark(ConversionState& state) override {
    const TReadMST& r = state.Reader;
    std::string& line = state.LineText;
    if (r.BookNumber == kRomans && r.ChapterNumber == 14 && r.VerseNumber > 23) {
      // The Online Bible's Romans has no 14:24-26 (its doxology is 16:25-27):
      // these verses stay in the line of 14:23, and 16:25-27 point back to it.
      line += '(';
      line += r.ChapterStr;
      line += ':';
      line += r.VerseStr;
      line += ") ";
    } else if (r.BookNumber == kRomans && r.ChapterNumber == 16 && r.VerseNumber == 25) {
      WritePendingLine(state);
      RequireBookFile(state);
      state.OutFile.WriteLine("16:25 {See Romans 14:23}");
      state.OutFile.WriteLine("16:26 {See Romans 14:23}");
      line = "16:27 {See Romans 14:23} ";
    } else {
      WritePendingLine(state);
      line.clear();
      line += r.ChapterStr;
      line += ':';
      line += r.VerseStr;
      line += ' ';
    }
    if (r.BookNumber == kPsalms && r.VerseNumber == 1 && !PsalmHeading.empty()) {
      line += PsalmHeading;
      line += ' ';
      PsalmHeading.clear();
    }
  }
};

}  // namespace

std::unique_ptr<FormatWriter> MakeOnlineBibleWriter() {
  return std::make_unique<OnlineBibleWriter>();
}

}  // namespace mst
