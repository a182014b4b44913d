// The index page of an edition's site: its title from the header fields, a
// link to each book page in canonical order, parts without books left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/HtmlIndex.h"

namespace mst {
namespace {

// The lines of the page between <body> and </body>.
std::string Body(const std::string& page) {
  const std::size_t start = page.find("<body>\r\n") + 8, end = page.find("</body>");
  return page.substr(start, end - start);
}

TEST(EditionIndex, BooksInCanonicalOrderUnderTheirParts) {
  // Given in the order the files were listed, not the order of the canon.
  const std::string page = EditionIndexPage(
      "King James Version", "ZRV",
      {{64, "Matthew.htm", "Matthew"}, {19, "Psalms.htm", "Psalms"}, {1, "Genesis.htm", "Genesis"},
       {91, "helps.htm", "91"}, {40, "Tobit.htm", ""}, {39, "Malachi.htm", "39"}});
  EXPECT_EQ(Body(page),
            "<h1>King James Version (ZRV)</h1>\r\n"
            "<p>Choose a book. Words that need explaining are in the <a href=\"glossary.htm\">glossary</a>.</p>\r\n"
            "<h2>Old Testament</h2>\r\n"
            "<ul class=\"books\">\r\n"
            "<li><a href=\"Genesis.htm\">Genesis</a></li>\r\n"
            "<li><a href=\"Psalms.htm\">Psalms</a></li>\r\n"
            "<li><a href=\"Malachi.htm\">Malachi</a></li>\r\n"
            "</ul>\r\n"
            "<h2>Deuterocanonical books and Apocrypha</h2>\r\n"
            "<ul class=\"books\">\r\n"
            "<li><a href=\"Tobit.htm\">Tobit</a></li>\r\n"
            "</ul>\r\n"
            "<h2>New Testament</h2>\r\n"
            "<ul class=\"books\">\r\n"
            "<li><a href=\"Matthew.htm\">Matthew</a></li>\r\n"
            "</ul>\r\n"
            "<h2>Helps</h2>\r\n"
            "<ul class=\"books\">\r\n"
            "<li><a href=\"helps.htm\">Helps</a></li>\r\n"
            "</ul>\r\n"
            "<p><a href=\"glossary.htm\">[Glossary]</a></p>\r\n");
  EXPECT_NE(page.find("<title>King James Version (ZRV): Books</title>\r\n"), std::string::npos);
  EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
}

TEST(EditionIndex, TitleFromTheHeaderFields) {
  struct Case {
    const char* Row;
    std::string Name, Code, Heading;
  };
  const Case cases[] = {
      {"name and code", "Sample", "SMP", "<h1>Sample (SMP)</h1>"},
      {"name alone", "Sample", "", "<h1>Sample</h1>"},
      {"no name: the kit's title", "", "SMP", "<h1>Holy Bible</h1>"},
      {"markup and code page 1252 escaped", "A <b> & \x93Q\x94", "", "<h1>A &lt;b&gt; &amp; \xE2\x80\x9CQ\xE2\x80\x9D</h1>"},
  };
  for (const Case& c : cases) {
    const std::string page = EditionIndexPage(c.Name, c.Code, {});
    EXPECT_NE(page.find(c.Heading + "\r\n"), std::string::npos) << c.Row << "\n" << page;
    EXPECT_EQ(page.find("<h2>"), std::string::npos) << c.Row;
  }
}

TEST(EditionIndex, PageTitleReadsTheTitleElement) {
  EXPECT_EQ(PageTitle("<head>\r\n<title>Song of &quot;Songs&quot;</title>\r\n"), "Song of &quot;Songs&quot;");
  // The page's own spelling goes into the index as it is.
  const std::string page = EditionIndexPage("E", "", {{22, "Song.htm", "Song of &quot;Songs&quot;"}});
  EXPECT_NE(page.find("<li><a href=\"Song.htm\">Song of &quot;Songs&quot;</a></li>"), std::string::npos) << page;
  EXPECT_EQ(PageTitle("<head>\r\n<title>unended"), "");
  EXPECT_EQ(PageTitle("<p>no title</p>"), "");
}

}  // namespace
}  // namespace mst
