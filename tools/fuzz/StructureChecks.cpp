#include "tools/fuzz/StructureChecks.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace mst::fuzz {

namespace {

int LineAt(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string At(const std::string& text, std::size_t offset) { return " at line " + std::to_string(LineAt(text, offset)); }

std::string Lower(const char* text) {
  std::string lower = text != nullptr ? text : "";
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The markup that the HTML writer writes, in libxml2's lower case. "html", "head",
// "body" and "p" are also what the parser adds where a page leaves them out.
const std::set<std::string> kHtmlElements = {"a",    "b",    "body", "br",   "dd",   "div", "dl",
                                             "dt",   "font", "h1",   "h2",   "head", "hr",  "html",
                                             "i",    "link", "meta", "p",    "script", "span", "sup",
                                             "title", "u"};
const std::set<std::string> kHtmlAttributes = {"class", "color",      "content", "href", "http-equiv",
                                               "name",  "rel",        "size",    "src",  "type"};

}  // namespace

std::string CheckRtfGroups(const std::string& text) {
  if (text.empty() || text[0] != '{') return "the file does not begin with \"{\"";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0) {
      if (i > 0 && c != '\r' && c != '\n') return "text after the root group's end" + At(text, i);
      if (i > 0) continue;
    }
    if (c == '\\') {
      ++i;  // an escaped brace or backslash is text
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  if (depth > 0) return std::to_string(depth) + " group(s) open at the end of the file";
  return "";
}

std::string CheckTexGroups(const std::string& text) {
  std::vector<std::size_t> open;  // offsets of the open groups' "{"
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '\\') {
      ++i;  // a control symbol such as "\{" or "\%"
    } else if (c == '{') {
      open.push_back(i);
    } else if (c == '}') {
      if (open.empty()) return "\"}\" with no group open" + At(text, i);
      open.pop_back();
    }
  }
  if (!open.empty()) return "the group opened" + At(text, open.back()) + " is not closed";
  return "";
}

std::string CheckHtmlPage(const std::string& text) {
  htmlDocPtr document =
      htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (document == nullptr) return "libxml2 cannot read the page";
  std::string fault;
  // Depth-first over the elements, without recursion: a page may nest deeply.
  xmlNodePtr node = xmlDocGetRootElement(document);
  while (node != nullptr && fault.empty()) {
    if (node->type == XML_ELEMENT_NODE) {
      const std::string name = Lower(reinterpret_cast<const char*>(node->name));
      if (kHtmlElements.count(name) == 0) fault = "element <" + name + "> is not one the writer writes";
      for (xmlAttrPtr attribute = node->properties; attribute != nullptr && fault.empty();
           attribute = attribute->next) {
        const std::string attributeName = Lower(reinterpret_cast<const char*>(attribute->name));
        xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
        std::string value;
        // As a browser reads an address: blanks and control bytes do not count.
        for (const xmlChar* p = raw; p != nullptr && *p != 0; ++p) {
          if (*p > ' ') value += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
        }
        xmlFree(raw);
        if (attributeName.compare(0, 2, "on") == 0) {
          fault = "event handler " + attributeName + " on <" + name + ">";
        } else if (kHtmlAttributes.count(attributeName) == 0) {
          fault = "attribute " + attributeName + " on <" + name + "> is not one the writer writes";
        } else if (value.compare(0, 11, "javascript:") == 0) {
          fault = "attribute " + attributeName + " on <" + name + "> is a javascript: address";
        }
      }
    }
    if (!fault.empty()) fault += " (line " + std::to_string(xmlGetLineNo(node)) + ")";
    // The next node: the first child, else the next sibling of this node or of an ancestor.
    if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
      node = node->children;
    } else {
      while (node != nullptr && node->next == nullptr) node = node->parent;
      if (node != nullptr) node = node->next;
    }
  }
  xmlFreeDoc(document);
  return fault;
}

std::string CheckPostHeaders(const std::string& text) {
  std::size_t start = 0;
  bool mime = false;
  int field = 0;  // header fields begun so far; a folded Subject is one field
  for (int number = 1;; ++number) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return "no empty line ends the mail header";
    const std::string line = text.substr(start, end - start);
    if (line.empty()) return number == 1 ? "the mail header is empty" : "";
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte == 127) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "0x%02X", byte);
        return std::string("control byte ") + shown + " in mail header line " + std::to_string(number);
      }
    }
    // Subject (its encoded words may go on over lines that begin with a blank),
    // then the MIME lines of an 8-bit post (all three or none), then X-Reset.
    static const char* const kMimeLines[] = {"MIME-Version: 1.0", "Content-Type: text/plain; charset=windows-1252",
                                             "Content-Transfer-Encoding: 8bit"};
    const bool folded = line[0] == ' ';
    bool expected;
    if (folded) {
      expected = field == 1 && line.compare(0, 11, " =?windows-") == 0;
    } else if (++field == 1) {
      expected = line.compare(0, 9, "Subject: ") == 0;
    } else if (field == 2) {
      expected = line == kMimeLines[0] || line == "X-Reset: 1";
      mime = line == kMimeLines[0];
    } else if (mime && field <= 4) {
      expected = line == kMimeLines[field - 2];
    } else {
      expected = field == (mime ? 5 : 2) && line == "X-Reset: 1";
    }
    if (!expected) {
      return "mail header line " + std::to_string(number) + " is not one the writer writes: " + line;
    }
    start = end + 2;
  }
}

std::string CheckOutputStructure(int format, const std::string& folder) {
  std::string (*check)(const std::string&) = nullptr;
  std::string extension;
  switch (format) {
    case 1: check = CheckPostHeaders; extension = ".txt"; break;
    case 2: check = CheckRtfGroups; extension = ".rtf"; break;
    case 4: check = CheckHtmlPage; extension = ".htm"; break;
    case 7: check = CheckTexGroups; extension = ".tex"; break;
    default: return "";
  }
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "seal.txt" && name != "version.tex" && EndsWith(name, extension)) names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string fault = check(text);
    if (!fault.empty()) return name + ": " + fault;
  }
  return "";
}

}  // namespace mst::fuzz
