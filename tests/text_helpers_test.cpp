/*
 * Feeds literal code page 1252 bytes and tagged text to the text helpers and compares the results
 * byte for byte. Wrapped sends a text through WriteWrapped into a temporary file and reads it
 * back, so the wrap is judged by what reaches the disk. The last test expects a TextFile's
 * failures as IoError.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "base/TextFile.h"
#include "base/Trim.h"
#include "conversion/TextHelpers.h"

namespace mst {
namespace {

TEST(ToAscii, TypographicCharactersBecomePlainSpellings) {
  struct Case {
    std::string in, out;
  };
  // Literals are split where a hex digit follows an escape, which would take it in: \x96b would be
  // one number. The zero byte's row gives its length, or the string would end at "a".
  const Case cases[] = {
      {"\x93Hi\x94", "\"Hi\""},
      {"\x85", "..."},
      {"\xE9", "\xE9"},
      {"\x8C\x9C\xC6\xE6", "OEoeAEae"},
      {"\x91\x92\xB4", "'''"},
      {"a\x96" "b\x97" "c", "a--b--c"},
      {"\x99\xA9\xAE", "(TM)(C)(R)"},
      {"<CM>", "<CM>"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToAscii(c.in), c.out) << c.in;
}

TEST(AsciiQuotes, QuotesAndEmDashOnly) {
  EXPECT_EQ(AsciiQuotes("\x93" "a\x94"), "\"a\"");
  EXPECT_EQ(AsciiQuotes("\x91\x92\xB4"), "'''");
  EXPECT_EQ(AsciiQuotes("\x97"), "---");
  EXPECT_EQ(AsciiQuotes("\x96\x85\xC6"), "\x96\x85\xC6");
}

// Takes a copy because WriteWrapped uses up its text, and closes the file before reading it so
// that no byte is still buffered.
std::string Wrapped(std::string text) {
  test::TempDir dir;
  TextFile file;
  file.Create(dir / "w.txt");
  WriteWrapped(file, text);
  file.Close();
  EXPECT_TRUE(text.empty());
  return test::ReadFileBytes(dir / "w.txt");
}

TEST(WriteWrapped, LinesOfAtMost72ColumnsWithParagraphMarks) {
  using test::Crlf;
  const std::string seventyTwo(72, 'x');
  const std::string hundred(100, 'y');
  struct Case {
    const char* name;
    std::string in, out;
  };
  // After 70 letters the blanks stand at columns 71 and 74, so the line breaks at 71; after 72
  // letters the blank stands at 73, and all 74 columns stay together.
  const Case cases[] = {
      {"two marks give an empty line", "a<CM><CM>b", Crlf({"a", "", "b"})},
      {"empty text writes one empty line", "", Crlf({""})},
      {"no blank: one long line", hundred, Crlf({hundred})},
      {"exactly 72 stays whole", seventyTwo, Crlf({seventyTwo})},
      {"break at the last blank within 72", std::string(70, 'a') + " bc de", Crlf({std::string(70, 'a'), "bc de"})},
      {"blank at 73 is beyond reach", std::string(72, 'a') + " b", Crlf({std::string(72, 'a') + " b"})},
      {"trailing blanks removed", "ab   <CM>c  ", Crlf({"ab", "c"})},
      {"mark beyond column 72 waits", std::string(60, 'a') + " " + std::string(20, 'b') + "<CM>c",
       Crlf({std::string(60, 'a'), std::string(20, 'b'), "c"})},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.in), c.out) << c.name;
}

TEST(Paths, DestinationFolderTakesEitherSeparator) {
  EXPECT_EQ(DestFolder("out\\bible.txt"), "out/");
  EXPECT_EQ(DestFolder("a/b\\c.txt"), "a/b/");
  EXPECT_EQ(DestFolder("bible.txt"), "");
  EXPECT_EQ(PlatformPath("zrv\\txt\\zrv.txt"), "zrv/txt/zrv.txt");
  EXPECT_EQ(Trim("  a b \t"), "a b");
}

TEST(TextFile, FailuresCarryTheFileNameAndReason) {
  TextFile file;
  try {
    file.Create("/nonexistent-folder/x.txt");
    FAIL() << "created a file in a missing folder";
  } catch (const IoError& error) {
    EXPECT_EQ(error.FileName(), "/nonexistent-folder/x.txt");
    EXPECT_NE(error.Reason().find("No such file"), std::string::npos) << error.Reason();
  }
  TextFile full;
  full.Create("/dev/full");
  // Does not throw: the text is buffered, and the full device refuses it only at Close.
  full.WriteLine("text");
  EXPECT_THROW(full.Close(), IoError);
  TextFile closed;
  EXPECT_THROW(closed.WriteLine("x"), IoError);
}

}  // namespace
}  // namespace mst
