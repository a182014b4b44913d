#pragma once

#include <string>
#include <vector>

namespace mst {

// A book page of an edition's site: its book number, its file name and its
// title as the page spells it (HTML text, UTF-8).
struct IndexBook {
  unsigned Number;
  std::string File;
  std::string Title;
};

// The index page of an edition's site (CR LF lines, UTF-8): titled from the
// edition's name and code (code page 1252 header texts; "Holy Bible" when the
// name is empty), with a link to each book page given, in canonical order
// under the heading of its part (a part without books has no heading). A book
// whose title is empty or a number is named by its full name, else by its part.
std::string EditionIndexPage(const std::string& name, const std::string& code, std::vector<IndexBook> books);

// The title of a book page (the text of its title element), or empty.
std::string PageTitle(const std::string& page);

}  // namespace mst
