// What the tag list says each format makes of each tag is what the writers do:
// every tag is converted in every format, with and without it, and a format
// whose cell is empty must write the same files either way, any other format
// must write something else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <map>
#include <string>

#include "TestSupport.h"
#include "formats/Formats.h"
#include "source/TagTable.h"

namespace mst::test {
namespace {

// The header part, a printed part and a titled book: the tag under test stands
// in the first verse, at the end of its line ({tag}), a header tag in the
// header part ({header}).
const std::string kSource =
    "<H1>Tag Test Bible\n"
    "<H2>TTB\n"
    "<H4>Draft of the tag test.\n"
    "{header}"
    "<H000>\n"
    "<BO>\n"
    "<SBPsalms><TT>The Psalms<Tt>\n"
    "<SC1><SV1>Blessed is the man that walketh not {tag}\n"
    "<SV2>But his delight.\n"
    "<CM><SC2><SV1>Why do the heathen rage?\n"
    "<ZZ>\n";

std::string SourceWith(const std::string& header, const std::string& tag) {
  std::string source = kSource;
  source.replace(source.find("{header}"), 8, header);
  source.replace(source.find("{tag}"), 5, tag);
  return source;
}

// Converts sources under one name with one date, so that the trailer
// ("seal.txt") and every file that names the source agree when the text does.
class SameNameConverter {
 public:
  // The files of a conversion of source in the format; a source converted
  // before gives the files it gave then.
  std::map<std::string, std::string> Files(const std::string& source, int format) {
    const std::string key = std::to_string(format) + "\n" + source;
    auto cached = cache_.find(key);
    if (cached != cache_.end()) return cached->second;
    return cache_[key] = Convert(source, format);
  }

  std::map<std::string, std::string> Convert(const std::string& source, int format) {
    const std::string sourcePath = dir_ / "src.mst";
    const std::string outDir = dir_ / "out";
    WriteFileBytes(sourcePath, source);
    const utimbuf date{1700000000, 1700000000};
    EXPECT_EQ(::utime(sourcePath.c_str(), &date), 0);
    ::mkdir(outDir.c_str(), 0755);
    for (const auto& file : FilesIn(outDir)) ::unlink((outDir + "/" + file.first).c_str());

    TestWindow window;
    window.SetSourceName(sourcePath);
    window.SetDestName(outDir + "/out.txt");
    window.SetFormatIndex(format);
    window.SetApocrypha(false);
    window.SetZRVDraft(true);
    EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed)
        << kFormats[format].Column << ": " << (window.Messages.empty() ? "" : window.Messages.back()) << "\n"
        << source;
    return FilesIn(outDir);
  }

 private:
  TempDir dir_;
  std::map<std::string, std::map<std::string, std::string>> cache_;
};

// The two sources of one tag: with it and without it.
struct TagCase {
  std::string with;
  std::string without;
};

std::string Spelling(const TagInfo& info) {
  return info.Match == TagMatch::Prefix ? std::string(info.Text) + ">" : std::string(info.Text);
}

// A tag and the word after it; an opening tag with its closing tag after the
// word (and a closing tag with its opening tag before it), so that only the
// tag under test is missing from the source without it. Where the tag's
// meaning shows only in a context, both sources have that context.
TagCase CaseOf(const TagInfo& info) {
  const Tag tag = TagOfRow(info);
  const std::string text = Spelling(info);
  if (info.Where == TagPlace::Header) return {SourceWith(text + "word\n", ""), SourceWith("", "")};
  std::string lead;             // before the tag, in both sources
  std::string inner;            // right after the tag, in both
  std::string word = "word";    // after the tag (an opening tag: before its closing tag)
  std::string tail = " more";   // after a closing tag
  switch (info.Effect) {
    // A part mark that switches printing on, in a part that is not printed.
    case TagEffect::PartWritten:
    case TagEffect::PartAlways: lead = "<BA>"; break;
    // Poetry shows at the next paragraph mark.
    case TagEffect::PoetryBegins: word = "word<CM>more"; break;
    case TagEffect::PoetryEnds: tail = "<CM>more"; break;
    default: break;
  }
  // A new book has its title.
  if (tag == Tag::BookMark) inner = "<TT>Proverbs<Tt>";
  if (OpensSpan(tag)) {
    const Tag closer = FirstCloserOf(tag);
    std::string after = InfoOf(closer).Text;
    // "<RB>" ends at a footnote, which needs its own end.
    if (OpensSpan(closer)) after += std::string("note") + InfoOf(FirstCloserOf(closer)).Text;
    return {SourceWith("", lead + text + inner + word + after), SourceWith("", lead + inner + word + after)};
  }
  if (info.Opener != Tag::None) {
    lead += InfoOf(info.Opener).Text;
    return {SourceWith("", lead + word + text + tail), SourceWith("", lead + word + tail)};
  }
  return {SourceWith("", lead + text + inner + word), SourceWith("", lead + inner + word)};
}

TEST(TagList, EachFormatIgnoresExactlyTheTagsWhoseCellIsEmpty) {
  SameNameConverter converter;
  int checked = 0;
  for (const TagInfo& info : kTagTable) {
    // Every source needs the header's end: without it nothing is converted.
    if (TagOfRow(info) == Tag::HeaderEnd) continue;
    const TagCase sources = CaseOf(info);
    for (int format = 0; format < kFormatCount; ++format) {
      const bool ignored = !info.Formats[format].Writes;
      const auto with = converter.Files(sources.with, format);
      const auto without = converter.Files(sources.without, format);
      ASSERT_FALSE(without.empty()) << kFormats[format].Column << " wrote nothing";
      if (ignored) {
        EXPECT_TRUE(with == without) << Spelling(info) << " in " << kFormats[format].Column
                                     << ": the list says ignored, but the output differs";
      } else {
        EXPECT_FALSE(with == without) << Spelling(info) << " in " << kFormats[format].Column
                                      << ": the list says \"" << info.Formats[format].Text
                                      << "\", but the output is the same as without the tag";
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>((kTagCount - 1) * kFormatCount));
}

// The same source twice gives the same files in every format, so that a
// difference above is the tag's.
TEST(TagList, TheSameSourceConvertsToTheSameFiles) {
  SameNameConverter converter;
  const std::string source = SourceWith("", "word");
  for (int format = 0; format < kFormatCount; ++format) {
    const auto files = converter.Convert(source, format);
    EXPECT_FALSE(files.empty()) << kFormats[format].Column;
    EXPECT_TRUE(files == converter.Convert(source, format)) << kFormats[format].Column;
  }
}

}  // namespace
}  // namespace mst::test
