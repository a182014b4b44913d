// Whole editions through the two import formats: every verse mark of a printed
// part gives one line, and the lines carry the references in the source's order.
// The expected references come from reading the source with the reader alone.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/OnlineBible.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst::test {
namespace {

constexpr int kOnlineBible = 5;
constexpr int kBibleWorks = 6;

struct ExpectedReferences {
  std::map<std::string, std::vector<std::string>> OnlineBible;  // by book file
  std::vector<std::string> BibleWorks;
};

ExpectedReferences ReferencesOf(const std::string& sourcePath, bool apocrypha) {
  ExpectedReferences expected;
  MemoryWindow messages;
  TReadMST reader(messages);
  if (!reader.OpenSource(sourcePath)) {
    ADD_FAILURE() << "cannot open " << sourcePath;
    return expected;
  }
  bool printing = false;
  std::vector<std::string>* bookFile = nullptr;
  TTokenKind kind = tkEof;
  std::string text;
  do {
    reader.ReadToken(kind, text);
    if (kind == tkBookTitleTag) {
      if (text == "<BO>" || text == "<BN>") printing = true;
      if (text == "<BA>") printing = apocrypha;
      // A book's file begins at its title end; a book in a part that is not
      // printed gets none.
      if (text == "<Tt>" && printing && reader.BookNumber < kOnlineBibleAbbrevCount) {
        bookFile = &expected.OnlineBible[OnlineBibleAbbrev[reader.BookNumber]];
      }
    } else if (kind == tkSyncTag && printing && text.size() > 3 && text[2] == 'V') {
      const unsigned book = reader.BookNumber, chapter = reader.ChapterNumber,
                     verse = reader.VerseNumber;
      expected.BibleWorks.push_back(BookCodeOf(book) + " " + std::to_string(chapter) + ":" +
                                    std::to_string(verse));
      if (bookFile == nullptr) continue;
      if (book == 69 && chapter == 14 && verse > 23) continue;  // inside the line of 14:23
      if (book == 69 && chapter == 16 && verse == 25) {
        for (const char* line : {"16:25", "16:26", "16:27"}) bookFile->push_back(line);
      } else {
        bookFile->push_back(reader.ChapterStr + ":" + reader.VerseStr);
      }
    }
  } while (kind != tkEof);
  reader.CloseSource();
  EXPECT_TRUE(messages.Messages.empty()) << messages.Messages.front();
  return expected;
}

// The lines of an output file, which must end every line with CR LF.
std::vector<std::string> LinesOf(const std::string& bytes, const std::string& what) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << what << ": the last line has no line end";
      end = bytes.size();
    }
    lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos)
        << what << " line " << lines.size() << " holds a stray line-end character";
    start = end + 2;
  }
  return lines;
}

// The verse lines, after `leading` lines of text gathered before the first
// verse, begin with the references in order.
void ExpectVerseLines(const std::vector<std::string>& lines, std::size_t leading,
                      const std::vector<std::string>& references, const std::string& what) {
  ASSERT_EQ(lines.size(), leading + references.size())
      << what << ": lines for " << references.size() << " verse marks";
  for (std::size_t i = 0; i < references.size(); ++i) {
    const std::string& line = lines[leading + i];
    ASSERT_EQ(line.compare(0, references[i].size() + 1, references[i] + " "), 0)
        << what << " line " << leading + i + 1 << " should begin with \"" << references[i]
        << " \": \"" << line << "\"";
  }
}

void CheckEdition(const std::string& sourcePath, bool apocrypha) {
  const ExpectedReferences expected = ReferencesOf(sourcePath, apocrypha);
  ASSERT_FALSE(expected.BibleWorks.empty()) << sourcePath << " has no printed verse";
  const std::string source = ReadFileBytes(sourcePath);

  ConversionRun olb = Convert(source, kOnlineBible, {.Apocrypha = apocrypha});
  ASSERT_EQ(olb.Outcome, ConversionOutcome::Completed)
      << (olb.Messages.empty() ? "" : olb.Messages[0]);
  olb.Files.erase("seal.txt");
  EXPECT_EQ(olb.Files.size(), expected.OnlineBible.size()) << "book files";
  for (const auto& [name, references] : expected.OnlineBible) {
    ASSERT_EQ(olb.Files.count(name), 1u) << "book file " << name << " missing";
    std::vector<std::string> lines = LinesOf(olb.Files[name], name);
    // At most one line without a reference: the text gathered before the
    // first verse.
    std::size_t leading = lines.size() > references.size() ? 1 : 0;
    ExpectVerseLines(lines, leading, references, "book file " + name);
  }

  ConversionRun bw =
      Convert(source, kBibleWorks, {.DestName = "edition.bw", .Apocrypha = apocrypha});
  ASSERT_EQ(bw.Outcome, ConversionOutcome::Completed)
      << (bw.Messages.empty() ? "" : bw.Messages[0]);
  // The first line holds what came before the first verse, often nothing.
  ExpectVerseLines(LinesOf(bw.Files["edition.bw"], "edition.bw"), 1, expected.BibleWorks,
                   "edition.bw");
}

TEST(ImportEditions, FixtureGivesOneLinePerVerseMark) {
  const std::string fixture = std::string(MST_FIXTURES_DIR) + "/import_books.mst";
  for (bool apocrypha : {false, true}) {
    SCOPED_TRACE(apocrypha ? "Apocrypha on" : "Apocrypha off");
    CheckEdition(fixture, apocrypha);
  }
}

class SampleEdition : public testing::TestWithParam<const char*> {};

TEST_P(SampleEdition, GivesOneLinePerVerseMark) {
  const std::string path = std::string(MST_SAMPLES_DIR) + "/" + GetParam();
  if (!FileExists(path)) {
    GTEST_SKIP() << "sample edition " << path << " is not in the tree yet";
  }
  for (bool apocrypha : {false, true}) {
    SCOPED_TRACE(apocrypha ? "Apocrypha on" : "Apocrypha off");
    CheckEdition(path, apocrypha);
  }
}

INSTANTIATE_TEST_SUITE_P(ImportEditions, SampleEdition, testing::Values("zrv.mst", "qpt.mst"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace mst::test
