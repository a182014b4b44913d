// Held text (a page's notes, a book's e-book document): what goes to the
// temporary file comes back whole and in order, a text within its bound
// touches no file, and a file that cannot be made or written is an IoError
// with the folder and the system's reason, in a conversion too.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "base/SpooledText.h"

namespace mst::test {
namespace {

// Bytes of every value, zeros among them, from a seed.
std::string Bytes(std::size_t size, std::uint32_t seed) {
  std::string text(size, '\0');
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return text;
}

std::string ReadAll(SpooledText& held, std::vector<std::size_t>* sizes = nullptr) {
  std::string text;
  held.ReadBack([&](std::string_view piece) {
    text.append(piece);
    if (sizes != nullptr) sizes->push_back(piece.size());
  });
  return text;
}

// Lets files grow to limit bytes for one scope: a write past it fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = limit;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit old_{};
  void (*handler_)(int) = nullptr;
};

TEST(SpooledText, ComesBackWholeAndInOrderWhateverTheBound) {
  const ScopedEnv fromTheTest("MSTCNVT_SPOOL_BYTES");  // the bounds given here hold
  constexpr std::size_t kPiece = SpooledText::kPieceSize;
  const std::size_t bounds[] = {0, 1, 100, kPiece - 1, kPiece, 3 * kPiece + 5, 1 << 22};
  const std::size_t sizes[] = {0, 1, 99, 100, kPiece, kPiece + 1, 5 * kPiece + 17};
  std::uint32_t seed = 3;
  for (std::size_t bound : bounds) {
    for (std::size_t size : sizes) {
      SCOPED_TRACE("bound " + std::to_string(bound) + ", text of " + std::to_string(size));
      TempDir dir;
      SpooledText held(bound, dir.Path());
      const std::string text = Bytes(size, ++seed);
      // Appended in stretches of odd lengths, the bound checked after each, as a writer does.
      for (std::size_t at = 0; at < text.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t take = std::min<std::size_t>(text.size() - at, 1 + (seed >> 16) % 9000);
        held.Text().append(text, at, take);
        at += take;
        held.SpillIfFull();
        EXPECT_LT(held.Text().size(), std::max<std::size_t>(bound, 1));
      }
      EXPECT_EQ(held.Size(), size);
      EXPECT_EQ(held.Spilled(), size > 0 && size >= bound);
      std::vector<std::size_t> pieces;
      EXPECT_TRUE(ReadAll(held, &pieces) == text) << "the text read back differs";
      for (std::size_t piece : pieces) {
        EXPECT_GT(piece, 0u);
        EXPECT_LE(piece, kPiece);
      }
      // Read back twice, it is the same; the file has no name in the folder.
      EXPECT_TRUE(ReadAll(held) == text);
      EXPECT_TRUE(FilesIn(dir.Path()).empty());

      // Emptied, the next text, shorter, comes back without the first's rest.
      held.Clear();
      EXPECT_TRUE(held.Empty());
      EXPECT_EQ(ReadAll(held), "");
      held.Text() += "the next book";
      held.Spill();
      held.Text() += ", held";
      EXPECT_EQ(ReadAll(held), "the next book, held");
    }
  }
}

TEST(SpooledText, ATextWithinItsBoundTouchesNoFile) {
  const ScopedEnv fromTheTest("MSTCNVT_SPOOL_BYTES");  // the bounds given here hold
  TempDir dir;
  const std::string missing = dir / "missing";
  SpooledText held(100, missing);
  held.Text() = std::string(99, 'a');
  held.SpillIfFull();
  EXPECT_EQ(ReadAll(held), std::string(99, 'a'));
  held.Text() += 'b';
  try {
    held.SpillIfFull();
    ADD_FAILURE() << "a temporary file in a missing folder";
  } catch (const IoError& error) {
    EXPECT_EQ(error.FileName(), missing);
    EXPECT_EQ(error.Reason(), std::string("cannot create a temporary file: ") + std::strerror(ENOENT));
  }
}

TEST(SpooledText, AWriteFailureNamesTheFolderAndTheReason) {
  const ScopedEnv fromTheTest("MSTCNVT_SPOOL_BYTES");  // the bounds given here hold
  TempDir dir;
  SpooledText held(0, dir.Path());
  held.Text() = std::string(600, 'a');
  {
    FileSizeLimit limit(1000);
    held.Spill();  // within the limit
    held.Text() = std::string(600, 'b');
    try {
      held.Spill();
      ADD_FAILURE() << "a write past the file size limit";
    } catch (const IoError& error) {
      EXPECT_EQ(error.FileName(), dir.Path());
      EXPECT_EQ(error.Reason(), std::string("cannot write the temporary file: ") + std::strerror(EFBIG));
    }
  }
}

TEST(SpooledText, TheBoundFromTheEnvironment) {
  const struct {
    const char* Value;
    std::size_t Bound;
  } cases[] = {{"0", 0}, {"4096", 4096}, {"", 500}, {"-1", 500}, {"12x", 500}, {"x", 500}};
  for (const auto& c : cases) {
    ScopedEnv bound("MSTCNVT_SPOOL_BYTES", c.Value);
    EXPECT_EQ(SpooledText(500).Bound(), c.Bound) << '"' << c.Value << '"';
  }
}

// The two writers that hold text, through a whole conversion: with the bound
// at nothing the temporary file is made and written (a missing folder or a
// full file stops the conversion with the folder and the reason); within the
// bound no file is made at all.
TEST(SpooledText, ConversionsThatHoldText) {
  // Long notes on short verses: the held text outgrows the file size limit
  // below long before the page or the e-book (whose text compresses well) does.
  std::string source = "<H1>Test\n<H2>ZRV\n<HLEnglish\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt>\n";
  for (int chapter = 1; chapter <= 10; ++chapter) {
    source += "<SC" + std::to_string(chapter) + ">\n";
    for (int verse = 1; verse <= 30; ++verse) {
      source += "<SV" + std::to_string(verse) + ">In the beginning<RF>";
      for (int word = 0; word < 40; ++word) source += "note ";
      source += "<Rf> God created.<CM>\n";
    }
  }
  const struct {
    const char* Name;
    int Format;
    const char* Dest;
  } formats[] = {{"HTML", 4, "out.htm"}, {"EPUB", 8, "out.epub"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.Name);
    TempDir dir;
    WriteFileBytes(dir / "src.mst", source);
    const std::string folder = dir / "held";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    auto convert = [&](std::vector<std::string>& messages) {
      TestWindow window;
      window.SetSourceName(dir / "src.mst");
      window.SetDestName(dir / f.Dest);
      window.SetFormatIndex(f.Format);
      const ConversionOutcome outcome = DoConversion(window);
      messages = window.Messages;
      return outcome;
    };
    std::vector<std::string> messages;
    ScopedEnv missing("TMPDIR", dir / "missing");
    {
      ScopedEnv within("MSTCNVT_SPOOL_BYTES", "1000000");
      EXPECT_EQ(convert(messages), ConversionOutcome::Completed);
    }
    ScopedEnv bound("MSTCNVT_SPOOL_BYTES", "0");
    EXPECT_EQ(convert(messages), ConversionOutcome::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(dir / "missing: cannot create a temporary file: " + std::strerror(ENOENT)),
              std::string::npos)
        << messages[0];

    ScopedEnv found("TMPDIR", folder);
    {
      FileSizeLimit limit(50000);
      EXPECT_EQ(convert(messages), ConversionOutcome::Failed);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(folder + ": cannot write the temporary file: " + std::strerror(EFBIG)),
              std::string::npos)
        << messages[0];
    EXPECT_TRUE(FilesIn(folder).empty()) << "no temporary file is left";
    if (f.Format == 8) {
      EXPECT_FALSE(FileExists(dir / f.Dest)) << "an unfinished e-book is removed";
    }
  }
}

}  // namespace
}  // namespace mst::test
