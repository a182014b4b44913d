/*
 * Drives the steps that turn gathered text into output lines of at most 72 columns where a space
 * allows it, one call at a time, and checks both what reaches the file and what stays in LineText.
 * Each table row opens out.txt, sets the state by hand, runs its step and reads the file back. The
 * state object is shared by the rows of a test, so a row must set the fields its result depends
 * on. The last group covers the end of a file, where the rest of the line, the footnotes and the
 * draft notice are written in that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "conversion/ConversionState.h"
#include "conversion/LineFilling.h"
#include "source/ReadMST.h"

namespace mst::test {
namespace {

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

// A conversion state whose output file writes into a temporary file.
class LineFillingTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so window_ and reader_ must stay declared above
  // state_, which refers to both. dir_ comes first and is therefore destroyed last, after the
  // state that holds the output file.
  LineFillingTest() : reader_(window_), state_(window_, reader_) {
    state_.Printing = true;
    window_.SetZRVDraft(false);
  }
  // An assertion or exception can leave a test with OutFile still open, so it is given up here,
  // while dir_ still exists.
  ~LineFillingTest() override { state_.OutFile.Abandon(); }

  void OpenOutput() {
    // Every row creates the same out.txt afresh, so its expected lines hold only its own output.
    state_.OutFile.Create(dir_ / "out.txt");
    // The flag is separate from OutFile.IsOpen() and has to be set by hand, because the steps go
    // by it.
    state_.OutFileOpen = true;
  }
  // Closes OutFile (if the helper did not) and returns what it holds.
  std::string Written() {
    // Closing comes before reading, so that the bytes on disk are complete. FinishTextFile closes
    // the file itself, while the wrap and flush steps leave it open.
    if (state_.OutFile.IsOpen()) state_.OutFile.Close();
    return ReadFileBytes(dir_ / "out.txt");
  }

  TempDir dir_;
  MemoryWindow window_;
  TReadMST reader_;
  ConversionState state_;
};

// One call of a line-filling step: what it writes and the LineText it leaves.
struct WrapCase {
  const char* Name;
  void (*Step)(ConversionState&);
  // Chooses the indent of the carried-over text: in the rows below, none or 6 spaces for WrapLine,
  // 1 or 8 for WrapPostLine.
  bool Prose;
  std::string LineText;
  std::vector<std::string> Written;
  std::string LineAfter;
};

TEST_F(LineFillingTest, WrapStepsBreakOnceAtTheLastSpaceWithin72Columns) {
  const std::string a72 = Repeat('a', 72);
  const std::string a71 = Repeat('a', 71);
  const std::string a70 = Repeat('a', 70);
  // For example, 71 letters and " bb" make 74 columns with the space at 72: the 71 letters are
  // written and "bb" stays. Without a usable space the whole line goes out, even at 100 columns,
  // and only the indent is left.
  const std::vector<WrapCase> cases = {
      {"72 columns stay whole (plain)", WrapLine, true, a72, {}, a72},
      {"72 columns stay whole (post)", WrapPostLine, true, a72, {}, a72},
      {"73 columns, space only at 73, plain prose", WrapLine, true, a72 + " ", {a72}, ""},
      {"73 columns, space only at 73, plain poetry", WrapLine, false, a72 + " ", {a72}, Repeat(' ', 6)},
      {"73 columns, space only at 73, post prose", WrapPostLine, true, a72 + " ", {a72}, " "},
      {"73 columns, space only at 73, post poetry", WrapPostLine, false, a72 + " ", {a72}, Repeat(' ', 7)},
      {"space at 72, plain prose", WrapLine, true, a71 + " bb", {a71}, "bb"},
      {"space at 72, plain poetry: 6 spaces", WrapLine, false, a71 + " bb", {a71}, "      bb"},
      {"space at 72, post prose: one space", WrapPostLine, true, a71 + " bb", {a71}, " bb"},
      {"space at 72, post poetry: 8 spaces", WrapPostLine, false, a71 + " bb", {a71}, "        bb"},
      {"last space within 72 is taken, not the first", WrapLine, true, "x y " + Repeat('c', 70),
       {"x y"}, Repeat('c', 70)},
      {"head loses its trailing blanks", WrapLine, true, a70 + "  bbb", {a70}, "bbb"},
      {"no space at all: whole line written", WrapLine, true, Repeat('z', 100), {Repeat('z', 100)}, ""},
      {"a blank indent is no break point (plain poetry)", WrapLine, false, "      " + Repeat('q', 70),
       {"      " + Repeat('q', 70)}, Repeat(' ', 6)},
      {"a blank indent is no break point (post prose)", WrapPostLine, true, " " + Repeat('q', 75),
       {" " + Repeat('q', 75)}, " "},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenOutput();
    state_.Prose = c.Prose;
    state_.LineText = c.LineText;
    c.Step(state_);
    EXPECT_EQ(Written(), Crlf(c.Written));
    EXPECT_EQ(state_.LineText, c.LineAfter);
  }
}

// The 71 letters before the break are lost rather than kept for a later file; only "bb" remains.
TEST_F(LineFillingTest, WrapWithoutOpenFileDropsTheLineButStillBreaks) {
  state_.OutFileOpen = false;
  state_.LineText = Repeat('a', 71) + " bb";
  WrapLine(state_);
  EXPECT_EQ(state_.LineText, "bb");
  EXPECT_FALSE(state_.OutFile.IsOpen());
}

struct FlushCase {
  const char* Name;
  void (*Step)(ConversionState&);
  bool Printing;
  std::string LineText;
  std::vector<std::string> Written;
  std::string LineAfter;
};

TEST_F(LineFillingTest, FlushWritesTheRestOfTheLine) {
  // The rows don't set Prose and rely on its initial value: the wrapped "bb" comes out without the
  // poetry indent. A post line leaves one blank behind, where a plain line leaves nothing.
  const std::vector<FlushCase> cases = {
      {"FlushLine trims trailing blanks", FlushLine, true, "   end.  ", {"   end."}, ""},
      {"FlushPostLine keeps trailing blanks", FlushPostLine, true, "   end.  ", {"   end.  "}, " "},
      {"FlushPostLine of a paragraph start writes three spaces", FlushPostLine, true, "   ", {"   "}, " "},
      {"FlushLine of a paragraph start writes an empty line", FlushLine, true, "   ", {""}, ""},
      {"FlushLine wraps once first", FlushLine, true, Repeat('a', 71) + " bb ", {Repeat('a', 71), "bb"}, ""},
      {"FlushPostLine wraps once first", FlushPostLine, true, Repeat('a', 71) + " bb ",
       {Repeat('a', 71), " bb "}, " "},
      {"FlushLine does nothing while not printing", FlushLine, false, "kept", {}, "kept"},
      {"FlushPostLine does nothing while not printing", FlushPostLine, false, "kept", {}, "kept"},
  };
  for (const FlushCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenOutput();
    state_.Printing = c.Printing;
    state_.LineText = c.LineText;
    c.Step(state_);
    EXPECT_EQ(Written(), Crlf(c.Written));
    EXPECT_EQ(state_.LineText, c.LineAfter);
  }
}

struct FinishCase {
  const char* Name;
  std::string LineText;
  std::string NotesText;
  bool Draft;
  std::string Header4;
  std::vector<std::string> Written;
};

TEST_F(LineFillingTest, FinishTextFileEndsTheFileWithNotesAndDraftNotice) {
  const std::string rule = Repeat('_', 72);
  // Of the two <CM> marks after a note, the first ends its line and the second gives the empty
  // line after it. The draft part then adds its own empty line, rule and empty line before the
  // notice. In the last row 60 + 1 + 20 = 81 columns exceed 72, so the note breaks at its space.
  const std::vector<FinishCase> cases = {
      {"no notes, draft off: only the rest of the line", "   last words.  ", "", false, "x",
       {"   last words."}},
      {"nothing left: one empty line", "   ", "", false, "", {""}},
      {"notes and draft notice", "end.", "[1] {1:1} Or, sky<CM><CM>", true, "Draft \x93text\x94.",
       {"end.", "", rule, "", "Footnotes:", "[1] {1:1} Or, sky", "", "", rule, "", "Draft \"text\"."}},
      {"draft on with an empty notice", "", "", true, "", {"", "", rule, "", ""}},
      {"long notes are wrapped at 72", "", Repeat('n', 60) + " " + Repeat('m', 20) + "<CM><CM>", false, "",
       {"", "", rule, "", "Footnotes:", Repeat('n', 60), Repeat('m', 20), ""}},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenOutput();
    state_.LineText = c.LineText;
    state_.NotesText = c.NotesText;
    window_.SetZRVDraft(c.Draft);
    // Set directly, since no source is opened here. With the draft setting off it must leave no
    // trace, as the "x" in the first row shows.
    reader_.Header4 = c.Header4;
    FinishTextFile(state_);
    EXPECT_FALSE(state_.OutFileOpen);
    EXPECT_FALSE(state_.OutFile.IsOpen());
    EXPECT_EQ(Written(), Crlf(c.Written));
    // Both texts must end up empty, or they would run into the next file.
    EXPECT_EQ(state_.LineText, "");
    EXPECT_EQ(state_.NotesText, "");
  }
}

TEST_F(LineFillingTest, FinishTextFileWithoutOpenFileDoesNothing) {
  state_.OutFileOpen = false;
  state_.LineText = "text";
  state_.NotesText = "[1] note<CM><CM>";
  // With the draft setting on and notes waiting, the closed file is the only reason left for
  // writing nothing.
  window_.SetZRVDraft(true);
  FinishTextFile(state_);
  // Notes gathered while no file is open wait for the next file.
  EXPECT_EQ(state_.LineText, "text");
  EXPECT_EQ(state_.NotesText, "[1] note<CM><CM>");
  EXPECT_FALSE(state_.OutFile.IsOpen());
}

}  // namespace
}  // namespace mst::test
