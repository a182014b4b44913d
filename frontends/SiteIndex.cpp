/*
 * Builds the index page for a folder of HTML book pages that must already be there. File names are
 * mapped back to book numbers, the title is taken out of each page so recognised, and the source
 * is opened again for its two header fields. The result goes into the same folder.
 */
#include "frontends/SiteIndex.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "base/Errors.h"
#include "base/TextFile.h"
#include "formats/HtmlIndex.h"
#include "source/BookTables.h"
#include "source/MessageSink.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

// The header part is read again for its fields; what it says was said by the conversion.
class SilentSink : public MessageSink {
 public:
  void ShowMessage(const std::string&) override {}
};

// Binary mode keeps the bytes as they are on disk. An empty page gives an empty string.
std::string ReadPage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError(path, std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw IoError(path, "cannot read");
  return text.str();
}

}  // namespace

void WriteEditionIndex(const std::string& folder, const std::string& source, const std::vector<std::string>& pages,
                       const OutputRules& rules) {
  // A book's page is named from its short name.
  std::map<std::string, unsigned> numbers;
  for (unsigned number = 0; number < static_cast<unsigned>(kShortNameCount); ++number) {
    const std::string& name = ShortNameOf(number);
    if (!name.empty()) numbers.emplace(name + ".htm", number);
  }
  std::vector<IndexBook> books;
  for (const std::string& page : pages) {
    const auto book = numbers.find(page);
    // A file name that is no book's page is passed over: "Genesis.htm" gives book 1, "index.htm"
    // gives no link.
    if (book == numbers.end()) continue;
    books.push_back({book->second, page, PageTitle(ReadPage(folder + "/" + page))});
  }

  SilentSink silent;
  TReadMST reader(silent);
  std::string name, code;
  // A source that does not open leaves both fields empty, and the index is still written.
  if (reader.OpenSource(source)) {
    name = reader.Header1;
    code = reader.Header2;
    reader.CloseSource();
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.pop_back();

  TextFile index;
  index.FollowRules(rules);
  index.Create(folder + "/" + kIndexPage);
  const std::string page = EditionIndexPage(name, code, books);
  index.Write(page);
  index.Close();
}

}  // namespace mst
