// "publish" writes the edition's own index page over the site kit's, and says
// when the pages link to the built-in example sites.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <vector>

#include "TestSupport.h"

namespace mst::test {
namespace {

// Books out of canonical order in the source; no Apocrypha, no New Testament
// but Matthew.
const char kEdition[] =
    "<H1>Test Edition<H2>TST<H000>\r\n<BO>\r\n"
    "<SBMatthew><TT>The Gospel of Matthew<Tt><SC1><SV1>The book.<CM>\r\n"
    "<SBGenesis><TT>Genesis & Exodus<Tt><SC1><SV1>In the beginning.<CM>\r\n"
    "<SBPsalms><TT>Psalms<Tt><SC1><SV1>Blessed.<CM>\r\n";

const char kExampleLine[] =
    "The HTML pages link to the example sites https://bible.example.org and https://typos.example.org: "
    "set HomeSiteAddress and TypoReportAddress in the settings file's [MSTCnvt].\n";

class PublishIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_ / "mstcnvt-cli", ReadFileBytes(MST_CLI_PATH));
    ::chmod((dir_ / "mstcnvt-cli").c_str(), 0755);
    WriteFileBytes(dir_ / "ed.mst", kEdition);
  }
  int Publish() {
    const std::string command = "cd '" + dir_.Path() +
                                "' && env -u MSTCNVT_SETTINGS ./mstcnvt-cli publish ed.mst site >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    out_ = ReadFileBytes(dir_ / "stdout.txt");
    err_ = ReadFileBytes(dir_ / "stderr.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  TempDir dir_;
  std::string out_, err_;
};

TEST_F(PublishIndex, LinksTheBooksOfTheEditionInCanonicalOrder) {
  ASSERT_EQ(Publish(), 0) << err_;
  const std::string index = ReadFileBytes(dir_ / "site/htm/index.htm");
  EXPECT_NE(index.find("<title>Test Edition (TST): Books</title>\r\n"), std::string::npos) << index;
  EXPECT_NE(index.find("<h1>Test Edition (TST)</h1>\r\n"), std::string::npos) << index;
  std::vector<std::string> links;
  const std::regex link("<li><a href=\"([^\"]+)\">([^<]*)</a></li>");
  for (std::sregex_iterator it(index.begin(), index.end(), link), end; it != end; ++it) {
    links.push_back((*it)[1].str() + " " + (*it)[2].str());
  }
  EXPECT_EQ(links, (std::vector<std::string>{"Genesis.htm Genesis &amp; Exodus", "Psalms.htm Psalms",
                                             "Matthew.htm The Gospel of Matthew"}));
  // Every book page that was written is linked, and no other.
  std::size_t pages = 0;
  for (const auto& [name, content] : FilesIn(dir_ / "site/htm")) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".htm") == 0 && name != "index.htm" &&
        name != "glossary.htm") {
      ++pages;
      EXPECT_NE(index.find("href=\"" + name + "\""), std::string::npos) << name << " is not linked";
    }
  }
  EXPECT_EQ(pages, links.size());
  EXPECT_EQ(index.find("<h2>Deuterocanonical"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir_ / "site/publish.lst").find("htm/index.htm\r\n"), std::string::npos);
  // The kit keeps its own page for those who copy it by hand.
  EXPECT_NE(ReadFileBytes(std::string(MST_SOURCE_DIR) + "/site/index.htm").find("<h1>Holy Bible</h1>"),
            std::string::npos);
}

TEST_F(PublishIndex, OneLineWhileThePagesLinkToTheExampleSites) {
  ASSERT_EQ(Publish(), 0) << err_;
  const std::size_t total = out_.find("\ntotal ");
  ASSERT_NE(total, std::string::npos) << out_;
  EXPECT_EQ(out_.substr(out_.find('\n', total + 1) + 1), kExampleLine);

  // Either address left at the example still links there.
  WriteFileBytes(dir_ / "mstcnvt-cli.INI", "[MSTCnvt]\r\nHomeSiteAddress=https://home.test\r\n");
  ASSERT_EQ(Publish(), 0) << err_;
  EXPECT_NE(out_.find(kExampleLine), std::string::npos) << out_;

  WriteFileBytes(dir_ / "mstcnvt-cli.INI",
                 "[MSTCnvt]\r\nHomeSiteAddress=https://home.test\r\nTypoReportAddress=https://typo.test\r\n");
  ASSERT_EQ(Publish(), 0) << err_;
  EXPECT_EQ(out_.find("example"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
}

}  // namespace
}  // namespace mst::test
