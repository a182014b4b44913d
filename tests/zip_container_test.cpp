// The zip container: entries of every size read back as written, and the
// file's bytes are the same whatever the number of deflate threads.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unzip.h>

#include "TestSupport.h"
#include "conversion/ZipContainer.h"

namespace mst::test {
namespace {

// Text that compresses as a book's document does: words from a small list.
std::string Words(std::size_t size, std::uint32_t seed) {
  const char* words[] = {"<p>", "and ", "the ", "LORD ", "said ", "unto ", "Moses, ", "<span class=\"v\">12</span>",
                         "people ", "of ", "Israel ", "went ", "out.</p>\n"};
  std::string text;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 16) % (sizeof words / sizeof words[0])];
  }
  text.resize(size);
  return text;
}

struct Entry {
  std::string Name;
  std::string Text;
  bool Stored;
};

// Around each size at which the container changes its way: a short entry is
// deflated twice (the shorter kept), one of up to 512 KB whole, a longer one
// in pieces of 64 KB.
std::vector<Entry> Entries() {
  std::vector<Entry> entries = {{"mimetype", "application/epub+zip", true}, {"empty.txt", "", false}};
  const std::size_t sizes[] = {1,      300,    16384,  16385,  65535,  65536,    65537,
                               300000, 524288, 524289, 600000, 1 << 20, 2500000};
  std::uint32_t seed = 7;
  for (std::size_t size : sizes) {
    std::string name = std::to_string(size);
    name += ".xhtml";
    entries.push_back({name, Words(size, ++seed), false});
  }
  return entries;
}

// Writes the entries, each in pieces of odd sizes (some through Write, some
// through Buffer and WriteIfFull), with the given deflate threads.
std::string WriteZip(const TempDir& dir, const std::vector<Entry>& entries, const char* threads) {
  if (threads != nullptr) {
    ::setenv("MSTCNVT_DEFLATE_THREADS", threads, 1);
  } else {
    ::unsetenv("MSTCNVT_DEFLATE_THREADS");
  }
  std::string name = threads != nullptr ? threads : "default";
  name += ".zip";
  const std::string path = dir / name;
  {
    ZipContainer zip;
    zip.Create(path, 1078444800);
    for (const Entry& entry : entries) {
      zip.StartEntry(entry.Name, entry.Stored);
      std::size_t at = 0, step = 1;
      while (at < entry.Text.size()) {
        const std::size_t take = std::min(step, entry.Text.size() - at);
        if (step % 2 == 0) {
          zip.Write(std::string_view(entry.Text).substr(at, take));
        } else {
          zip.Buffer().append(entry.Text, at, take);
          zip.WriteIfFull();
        }
        at += take;
        step = step * 7 % 100003 + 1;
      }
      zip.EndEntry();
    }
    zip.Close();
  }
  ::unsetenv("MSTCNVT_DEFLATE_THREADS");
  return path;
}

// zlib level 6's raw deflate of a text: the length an entry must not exceed.
std::size_t ZlibLength(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  const std::size_t length = stream.total_out;
  deflateEnd(&stream);
  return length;
}

// Goes through the zip file's entries, which must be the given ones in order:
// each(zip, entry, info, name) with the entry open for its header's fields.
template <typename Each>
void ForEachEntry(const std::string& path, const std::vector<Entry>& entries, Each each) {
  unzFile zip = unzOpen64(path.c_str());
  ASSERT_NE(zip, nullptr);
  std::size_t index = 0;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip), ++index) {
    ASSERT_LT(index, entries.size());
    const Entry& entry = entries[index];
    SCOPED_TRACE(entry.Name);
    unz_file_info64 info{};
    char name[256];
    ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    each(zip, entry, info, std::string(name));
  }
  EXPECT_EQ(index, entries.size());
  unzClose(zip);
}

TEST(ZipContainer, EntriesReadBackAndTheBytesDoNotDependOnTheThreads) {
  TempDir dir;
  const std::vector<Entry> entries = Entries();
  const std::string one = ReadFileBytes(WriteZip(dir, entries, "1"));
  for (const char* threads : std::vector<const char*>{"2", "3", "64", "none", nullptr}) {
    SCOPED_TRACE(threads != nullptr ? threads : "unset");
    EXPECT_TRUE(ReadFileBytes(WriteZip(dir, entries, threads)) == one) << "the bytes differ from one thread's";
  }
  // Each entry reads back (minizip checks its CRC); a short one is no longer
  // than zlib makes it.
  ForEachEntry(WriteZip(dir, entries, "2"), entries,
               [](unzFile zip, const Entry& entry, const unz_file_info64& info, const std::string& name) {
                 EXPECT_EQ(name, entry.Name);
                 EXPECT_EQ(info.compression_method, entry.Stored ? 0u : static_cast<uLong>(Z_DEFLATED));
                 ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
                 std::string text;
                 char buffer[65536];
                 int got;
                 while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) text.append(buffer, got);
                 EXPECT_EQ(got, 0);
                 EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "CRC";
                 EXPECT_TRUE(text == entry.Text) << "the text differs";
                 if (!entry.Stored && entry.Text.size() <= 16384) {
                   EXPECT_LE(info.compressed_size, ZlibLength(entry.Text));
                 }
               });
}

// Prose of many different words, seldom a verse mark: where zlib's longer
// search finds more than a quick one.
std::string DenseProse(std::size_t size, std::uint32_t seed) {
  const char* words[] = {"and", "the", "of", "to", "that", "in", "he", "shall", "unto", "for", "his", "a", "they",
                         "be", "is", "him", "not", "them", "it", "with", "all", "thou", "thy", "was", "which",
                         "my", "me", "said", "but", "ye", "their", "have", "will", "thee", "from", "as", "are",
                         "when", "this", "out", "were", "upon", "man", "by", "you", "Israel", "king", "son", "up",
                         "there", "hath", "went", "people", "came", "had", "house", "into", "her", "LORD", "God",
                         "before", "one", "also", "children", "land", "day", "men", "against", "shalt", "saying",
                         "hand", "even", "great", "because", "well-known", "brought", "father", "among", "mother",
                         "Jerusalem", "righteousness", "covenant", "wilderness", "mountain", "offering"};
  std::string text;
  int verse = 1;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 8) % (sizeof words / sizeof words[0])];
    text += (seed >> 20) % 16 == 0 ? ", " : " ";
    if ((seed >> 4) % 250 == 0) {
      ++verse;
      text += "<sup class=\"v\" id=\"v1-" + std::to_string(verse) + "\">" + std::to_string(verse) + "\xC2\xA0</sup>";
    }
  }
  text.resize(size);
  return text;
}

// An entry of prose deflated whole (up to 512 KB) is no longer than zlib level
// 6 makes it.
TEST(ZipContainer, AWholeEntryOfProseIsNoLongerThanZlibMakesIt) {
  TempDir dir;
  std::vector<Entry> entries;
  std::uint32_t seed = 3;
  for (std::size_t size : {20000, 100000, 300000, 524288}) {
    entries.push_back({"dense" + std::to_string(size), DenseProse(size, ++seed), false});
  }
  ForEachEntry(WriteZip(dir, entries, "2"), entries,
               [](unzFile, const Entry& entry, const unz_file_info64& info, const std::string&) {
                 EXPECT_LE(info.compressed_size, ZlibLength(entry.Text));
               });
}

}  // namespace
}  // namespace mst::test
