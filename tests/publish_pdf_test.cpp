// The PDF row of a publish: the TeX edition typeset by plain TeX and dvipdfmx
// in a temporary folder of its own; what TeX's log tells; the document
// information; the programs looked up on the PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "frontends/Publish.h"
#include "frontends/PublishPdf.h"

namespace mst::test {
namespace {

TEST(TexLog, FindingsOfARun) {
  struct Case {
    const char* name;
    const char* log;
    std::string firstError;
    int pages;
    double widest;
    int missing = 0;
  };
  const Case cases[] = {
      {"a clean run", "This is TeX\n(./mstpdf.tex (./bible.tex)) [1] [2]\nOutput written on mstpdf.dvi (2 pages, 912 bytes).\n",
       "", 2, 0},
      {"one page", "Output written on mstpdf.dvi (1 page, 228 bytes).\r\n", "", 1, 0},
      {"no output", "No pages of output.\n", "", -1, 0},
      {"the first of two errors",
       "(./Genesis.tex\n! Undefined control sequence.\nl.12 \\Oops\n! Missing $ inserted.\nOutput written on mstpdf.dvi "
       "(3 pages, 1 bytes).\n",
       "! Undefined control sequence.", 3, 0},
      {"an error line ends at its CR", "! Emergency stop.\r\n", "! Emergency stop.", -1, 0},
      {"the widest of the overfull boxes",
       "Overfull \\hbox (0.5pt too wide) in paragraph at lines 3--4\nOverfull \\hbox (12.25pt too wide) in "
       "paragraph at lines 9--9\nOverfull \\vbox (3.0pt too high) has occurred while \\output is active\n",
       "", -1, 12.25},
      {"an underfull box is no overfull one", "Underfull \\hbox (badness 10000) in paragraph at lines 1--2\n", "", -1, 0},
      {"an overfull box in the text of a line is none", "The word Overfull \\hbox (9pt too wide) inside a line\n",
       "", -1, 0},
      {"characters the fonts lack",
       "Missing character: There is no \x80 in font cmr10!\nMissing character: There is no \x81 in font cmr10!\n", "",
       -1, 0, 2},
  };
  for (const Case& c : cases) {
    const TexLogFindings findings = ReadTexLog(c.log);
    EXPECT_EQ(findings.FirstError, c.firstError) << c.name;
    EXPECT_EQ(findings.Pages, c.pages) << c.name;
    EXPECT_DOUBLE_EQ(findings.WidestOverfull, c.widest) << c.name;
    EXPECT_EQ(findings.MissingCharacters, c.missing) << c.name;
  }
}

TEST(PdfDocInfo, TitleAndSubjectAsUtf16HexStrings) {
  // "é" is 0xE9, "€" 0x80 in code page 1252; TeX's special characters and a
  // parenthesis are mere hex digits here; the header's blanks are trimmed.
  EXPECT_EQ(PdfDocInfoSpecial("Caf\xE9 (\x80) \\input{x} ", " Sample 1.0"),
            "\\special{pdf:docinfo <</Title<FEFF00430061006600E90020002820AC00290020005C0069006E007000750074007B0078007D>"
            "/Subject<FEFF00530061006D0070006C006500200031002E0030>/Creator(MST Converter)>>}");
  EXPECT_EQ(PdfDocInfoSpecial("", "  "), "\\special{pdf:docinfo <</Creator(MST Converter)>>}");
  EXPECT_EQ(PdfDocInfoSpecial("a\tb", ""), "\\special{pdf:docinfo <</Title<FEFF006100200062>/Creator(MST Converter)>>}");
}

TEST(FindProgram, TheFirstExecutableFileOnThePath) {
  TempDir dir;
  for (const char* folder : {"a", "b", "c"}) ::mkdir((dir / folder).c_str(), 0755);
  WriteFileBytes(dir / "a/tex", "not executable");
  ::chmod((dir / "a/tex").c_str(), 0644);
  ::mkdir((dir / "b/tex").c_str(), 0755);  // a folder is no program
  WriteFileBytes(dir / "c/tex", "#!/bin/sh\n");
  ::chmod((dir / "c/tex").c_str(), 0755);
  const std::string path = dir / "a" + ":" + dir / "b" + "::" + dir / "c";
  EXPECT_EQ(FindProgram("tex", path.c_str()), dir / "c/tex");
  EXPECT_EQ(FindProgram("dvipdfmx", path.c_str()), "");
  EXPECT_EQ(FindProgram("tex", nullptr), "");
  // An empty entry (the current folder) is passed over.
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir((dir / "c").c_str()), 0);
  EXPECT_EQ(FindProgram("tex", ":"), "");
  ASSERT_EQ(::chdir(here.c_str()), 0);
}

const PublishedFormat* Row(const PublishResult& result, const std::string& folder) {
  for (const PublishedFormat& row : result.Formats) {
    if (row.Folder == folder) return &row;
  }
  return nullptr;
}

bool TexInstalled() {
  const char* path = std::getenv("PATH");
  return !FindProgram("tex", path).empty() && !FindProgram("dvipdfmx", path).empty();
}

// A kit folder: the project's site kit, and the TeX kit with mstmacros.tex as given.
void MakeKit(const TempDir& dir, const std::string& macros) {
  const std::string kit = dir / "kit";
  std::filesystem::create_directories(kit + "/site");
  std::filesystem::create_directories(kit + "/tex");
  for (const auto& [name, content] : FilesIn(std::string(MST_SOURCE_DIR) + "/site")) {
    WriteFileBytes(kit + "/site/" + name, content);
  }
  WriteFileBytes(kit + "/tex/bible.tex", ReadFileBytes(std::string(MST_SOURCE_DIR) + "/tex/bible.tex"));
  WriteFileBytes(kit + "/tex/mstmacros.tex", macros);
}

const char kSource[] = "<H1>Pdf Test<H3>A test edition<H4>Draft.<H000>\n"
                       "<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n";

TEST(PublishPdf, NotRunWithoutPlainTexAndTheOutcomeStays) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  const ScopedEnv path("PATH", dir / "no-programs-here");
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, MST_SOURCE_DIR);
  EXPECT_FALSE(result.AnyFailed);
  const PublishedFormat* pdf = Row(result, "pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->Outcome, "not run: plain TeX is not installed (Debian package texlive-binaries)");
  EXPECT_EQ(pdf->Files, 0u);
  EXPECT_FALSE(FileExists(dir / "ed/pdf")) << "no folder for nothing";
  EXPECT_EQ(Row(result, "epub")->Outcome, "done") << "the formats run";
  EXPECT_TRUE(window.Messages.empty()) << window.Messages.front();
}

// A TeX error fails the row with the log's first error line; the log is kept
// beside where the PDF would be, and listed; no PDF is written; the temporary
// folder is gone.
TEST(PublishPdf, TexErrorFailsTheRowAndKeepsTheLog) {
  if (!TexInstalled()) GTEST_SKIP() << "plain TeX is not installed";
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  MakeKit(dir, "\\let\\titlefont=\\relax \\def\\BookTitle#1{}\\def\\ShortTitle#1{}\\def\\BFont{\\NoSuchMacro}\n");
  std::filesystem::create_directories(dir / "tmp");
  const ScopedEnv tmp("TMPDIR", dir / "tmp");
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, dir / "kit");
  EXPECT_TRUE(result.AnyFailed);
  const PublishedFormat* pdf = Row(result, "pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->Outcome, "failed: ! Undefined control sequence.");
  EXPECT_FALSE(FileExists(dir / "ed/pdf/src.pdf"));
  const std::string log = ReadFileBytes(dir / "ed/pdf/src.log");
  EXPECT_NE(log.find("\\NoSuchMacro"), std::string::npos) << log;
  EXPECT_EQ(pdf->Files, 1u);
  EXPECT_NE(ReadFileBytes(dir / "ed/publish.lst").find("pdf/src.log\r\n"), std::string::npos);
  EXPECT_EQ(Row(result, "epub")->Outcome, "done");
  bool said = false;
  for (const std::string& message : window.Messages) {
    said = said || message == "Error! " + dir / "ed/pdf/src.log" + ": TeX: ! Undefined control sequence.";
  }
  EXPECT_TRUE(said) << (window.Messages.empty() ? "" : window.Messages.front());
  EXPECT_TRUE(FilesIn(dir / "tmp").empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the temporary folder is removed";
}

// A word too long for the line: the PDF is made and TeX's log kept beside it.
TEST(PublishPdf, OverfullLineKeepsTheLogBesideThePdf) {
  if (!TexInstalled()) GTEST_SKIP() << "plain TeX is not installed";
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H1>Wide<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>A " + std::string(120, 'x') +
                                      " word.<CM>\n");
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, MST_SOURCE_DIR);
  EXPECT_FALSE(result.AnyFailed);
  const PublishedFormat* pdf = Row(result, "pdf");
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf->Outcome, "done, 2 pages");
  EXPECT_EQ(pdf->Files, 2u);
  EXPECT_EQ(ReadFileBytes(dir / "ed/pdf/src.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_NE(ReadFileBytes(dir / "ed/pdf/src.log").find("Overfull \\hbox"), std::string::npos);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_EQ(window.Messages[0].rfind(dir / "ed/pdf/src.log: TeX set a line or a page too wide", 0), 0u)
      << window.Messages[0];

  // The next publish, with the word gone, leaves no stale log behind.
  WriteFileBytes(dir / "src.mst", kSource);
  const PublishResult again = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, MST_SOURCE_DIR);
  EXPECT_EQ(Row(again, "pdf")->Outcome, "done, 2 pages");
  EXPECT_FALSE(FileExists(dir / "ed/pdf/src.log"));
}

// A kit whose font lacks a letter of the text: the PDF is made, the log kept.
TEST(PublishPdf, CharacterTheFontsLackKeepsTheLog) {
  if (!TexInstalled()) GTEST_SKIP() << "plain TeX is not installed";
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H1>Lost<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>Caf\xE9.<CM>\n");
  // Computer Modern in its own encoding, with "\xE9" passed to it as it is.
  MakeKit(dir, "\\let\\titlefont=\\relax \\def\\BookTitle#1{}\\def\\ShortTitle#1{}\\def\\BFont{}"
               "\\def\\Chap#1{}\\def\\VerseOne{}\\def\\PPE{\\par}\\catcode\"E9=12\n");
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, dir / "kit");
  EXPECT_FALSE(result.AnyFailed);
  EXPECT_EQ(Row(result, "pdf")->Outcome, "done, 2 pages");
  EXPECT_TRUE(FileExists(dir / "ed/pdf/src.pdf"));
  EXPECT_NE(ReadFileBytes(dir / "ed/pdf/src.log").find("Missing character: There is no ^^e9 in font cmr10!"),
            std::string::npos);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_EQ(window.Messages[0], dir / "ed/pdf/src.log" +
                                    ": the fonts lack 1 characters of the text (\"Missing character\" in the log)");
}

// An unchanged source gives the same PDF byte for byte, whatever the hour.
TEST(PublishPdf, TwoPublishesOfOneSourceGiveOnePdf) {
  if (!TexInstalled()) GTEST_SKIP() << "plain TeX is not installed";
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  PublishEdition(window, dir / "src.mst", dir / "one", false, true, MST_SOURCE_DIR);
  PublishEdition(window, dir / "src.mst", dir / "two", false, true, MST_SOURCE_DIR);
  const std::string one = ReadFileBytes(dir / "one/pdf/src.pdf");
  EXPECT_EQ(one.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(one == ReadFileBytes(dir / "two/pdf/src.pdf"));
}

// Cancel while TeX runs: TeX is ended, the row says so, nothing is left in
// the temporary folder and no PDF is written.
class CancelWhileTypesetting : public MemoryWindow {
 public:
  void ProcessMessages() override {
    if (StatusText() == "Typesetting the PDF") Converter().Cancel();
  }
};

TEST(PublishPdf, CancelWhileTypesettingEndsTeX) {
  if (!TexInstalled()) GTEST_SKIP() << "plain TeX is not installed";
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  std::filesystem::create_directories(dir / "tmp");
  const ScopedEnv tmp("TMPDIR", dir / "tmp");
  CancelWhileTypesetting window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, MST_SOURCE_DIR);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.AnyFailed);
  EXPECT_EQ(Row(result, "pdf")->Outcome, "cancelled");
  EXPECT_EQ(Row(result, "usfm")->Outcome, "done") << "the PDF is the last step, after every format";
  EXPECT_FALSE(FileExists(dir / "ed/pdf/src.pdf"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

}  // namespace
}  // namespace mst::test
