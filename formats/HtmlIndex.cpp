/*
 * Builds the HTML contents page of an edition in memory and reads the title back out of a page's
 * markup. The book list is put in number order first, because the part table is then walked once
 * and each part takes the run of books inside its range. Names and codes are escaped on the way
 * in, while titles arrive as HTML already.
 */
#include "formats/HtmlIndex.h"

#include <algorithm>

#include "formats/HtmlText.h"
#include "source/BookTables.h"

namespace mst {

namespace {

// The parts of a Bible by book number, in canonical order (59 to 63 hold no book).
struct IndexPart {
  unsigned First, Last;
  const char* Heading;
};
const IndexPart kIndexParts[] = {
    {0, 0, "Preface"},
    {1, 39, "Old Testament"},
    {40, 58, "Deuterocanonical books and Apocrypha"},
    {64, 90, "New Testament"},
    {91, 91, "Helps"},
};

void Line(std::string& page, const std::string& text) {
  page += text;
  page += "\r\n";
}

}  // namespace

std::string EditionIndexPage(const std::string& name, const std::string& code, std::vector<IndexBook> books) {
  std::stable_sort(books.begin(), books.end(),
                   [](const IndexBook& a, const IndexBook& b) { return a.Number < b.Number; });
  std::string title;
  AppendHtmlText(title, name.empty() ? std::string("Holy Bible") : name);
  // The code is shown only beside a name: "Bible" and "XY" give "Bible (XY)", but an empty name
  // gives "Holy Bible" alone.
  if (!name.empty() && !code.empty()) {
    title += " (";
    AppendHtmlText(title, code);
    title += ")";
  }
  std::string page;
  Line(page, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  Line(page, "<html>");
  Line(page, "<head>");
  Line(page, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
  Line(page, "<title>" + title + ": Books</title>");
  Line(page, "<link type=\"text/css\" rel=\"stylesheet\" href=\"zrv.css\">");
  Line(page, "<link rel=Glossary href=\"glossary.htm\">");
  Line(page, "</head>");
  Line(page, "<body>");
  Line(page, "<h1>" + title + "</h1>");
  Line(page, "<p>Choose a book. Words that need explaining are in the <a href=\"glossary.htm\">glossary</a>.</p>");
  for (const IndexPart& part : kIndexParts) {
    // Both searches rely on the sort above. With books 1, 40 and 64, the part 40 to 58 starts at
    // 40 and stops before 64, so it lists one book.
    auto first = std::find_if(books.begin(), books.end(), [&](const IndexBook& b) { return b.Number >= part.First; });
    auto last = std::find_if(first, books.end(), [&](const IndexBook& b) { return b.Number > part.Last; });
    if (first == last) continue;
    Line(page, std::string("<h2>") + part.Heading + "</h2>");
    Line(page, "<ul class=\"books\">");
    for (auto book = first; book != last; ++book) {
      std::string link = "<li><a href=\"";
      AppendHtmlAttribute(link, book->File);
      link += "\">";
      // A book without a title of its own has its number for one: then its name.
      if (book->Title.find_first_not_of("0123456789") != std::string::npos) {
        // Appended unescaped, since the title is HTML text: a second pass would turn "&amp;" into
        // "&amp;amp;".
        link += book->Title;
      } else if (!BookNameOf(book->Number).empty()) {
        AppendHtmlText(link, BookNameOf(book->Number));
      } else {
        link += part.Heading;
      }
      link += "</a></li>";
      Line(page, link);
    }
    Line(page, "</ul>");
  }
  Line(page, "<p><a href=\"glossary.htm\">[Glossary]</a></p>");
  Line(page, "</body>");
  Line(page, "</html>");
  return page;
}

// The text comes back still escaped, as IndexBook's Title holds it. In "<title>Ruth</title>" it
// starts at 7, past the opening tag, and ends at 11.
std::string PageTitle(const std::string& page) {
  const std::size_t open = page.find("<title>");
  if (open == std::string::npos) return std::string();
  const std::size_t start = open + 7;
  const std::size_t close = page.find("</title>", start);
  if (close == std::string::npos) return std::string();
  return page.substr(start, close - start);
}

}  // namespace mst
