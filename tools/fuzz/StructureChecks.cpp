/*
 * Checks the files that one conversion left in a folder against the structure of their format, and
 * tells the first fault in words; an empty string means that none was found. CheckOutputStructure
 * is the way in from the fuzz harness: it picks a check and a file extension by the format number,
 * then goes through the matching files in name order and stops at the first fault. The RTF, TeX,
 * mail header and USFM checks scan the bytes themselves, the HTML check walks the tree that
 * libxml2 builds, and an e-book goes by its path to EpubCheck.h. The checks share nothing but
 * constant tables, so each can also be called alone on a text.
 */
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

#include "tools/fuzz/EpubCheck.h"

namespace mst::fuzz {

namespace {

// Counts the line feeds before the offset, so an offset in the first line gives 1. The offset must
// not lie beyond the text's end.
int LineAt(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string At(const std::string& text, std::size_t offset) { return " at line " + std::to_string(LineAt(text, offset)); }

// Folds A to Z alone, whatever the locale; a null name becomes the empty string.
std::string Lower(const char* text) {
  std::string lower = text != nullptr ? text : "";
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An empty end matches every name, which the e-book case of CheckOutputStructure relies on.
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

// Counts the depth of the braces in one pass. The first "{" opens the root group, and after its
// end only line ends may follow.
std::string CheckRtfGroups(const std::string& text) {
  if (text.empty() || text[0] != '{') return "the file does not begin with \"{\"";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Depth 0 at offset 0 is the root's own "{", which goes on to be counted below. At any later
    // offset the root group has ended, and since every other byte returns or continues here, the
    // depth cannot fall below 0.
    if (depth == 0) {
      if (i > 0 && c != '\r' && c != '\n') return "text after the root group's end" + At(text, i);
      if (i > 0) continue;
    }
    // In "{a\}b}" the skipped brace leaves the depth at 1 until the last one closes the root. Of a
    // control word only the first letter is skipped; the rest passes as text.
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

// Keeps offsets rather than a count, so that a fault can name the line of the group left open: in
// "{a{b}" the "}" takes away offset 2, and offset 0 is reported. Text outside any group is allowed
// here, unlike in RTF.
std::string CheckTexGroups(const std::string& text) {
  std::vector<std::size_t> open;  // offsets of the open groups' "{"
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Braces in a comment do not count. An escaped "\%" never gets here, since the backslash
    // branch skips its second byte.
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

// Judges the page as parsed, not as written: libxml2 repairs what it can, and each element and
// attribute of the tree must then be in the lists above. Source text that slipped through as
// markup shows up as a name that is not listed.
std::string CheckHtmlPage(const std::string& text) {
  htmlDocPtr document =
      htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (document == nullptr) return "libxml2 cannot read the page";
  std::string fault;
  // Depth-first over the elements, without recursion: a page may nest deeply.
  xmlNodePtr node = xmlDocGetRootElement(document);
  // A fault ends the loop instead of returning, so that the document is still freed below.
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
          // A value such as "Java Script:x" is thus compared as "javascript:x".
          if (*p > ' ') value += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
        }
        // xmlNodeGetContent hands over a copy that the caller must free.
        xmlFree(raw);
        // No listed attribute begins with "on", so the list would refuse these too; testing them
        // first gives the clearer message.
        if (attributeName.compare(0, 2, "on") == 0) {
          fault = "event handler " + attributeName + " on <" + name + ">";
        } else if (kHtmlAttributes.count(attributeName) == 0) {
          fault = "attribute " + attributeName + " on <" + name + "> is not one the writer writes";
        } else if (value.compare(0, 11, "javascript:") == 0) {
          fault = "attribute " + attributeName + " on <" + name + "> is a javascript: address";
        }
      }
    }
    // The line number must be taken before the walk moves on to another node.
    if (!fault.empty()) fault += " (line " + std::to_string(xmlGetLineNo(node)) + ")";
    // The next node: the first child, else the next sibling of this node or of an ancestor.
    if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
      node = node->children;
    } else {
      while (node != nullptr && node->next == nullptr) node = node->parent;
      // The climb from the last node ends above the document node, which has no parent; the null
      // then ends the outer loop.
      if (node != nullptr) node = node->next;
    }
  }
  xmlFreeDoc(document);
  return fault;
}

// Reads only up to the first empty line; the post's body is not looked at. Lines and fields are
// counted apart, because messages name the line while the order of the header goes by the field.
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
      // Bytes from 128 up pass here, but the fixed lines below leave room for them only in the
      // Subject.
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
      // A folded line leaves the field count alone, so it is accepted only while the Subject is
      // still the latest field.
      expected = field == 1 && line.compare(0, 11, " =?windows-") == 0;
    } else if (++field == 1) {
      // The count goes up in this condition, for unfolded lines only; the branches below compare
      // the new value.
      expected = line.compare(0, 9, "Subject: ") == 0;
    } else if (field == 2) {
      expected = line == kMimeLines[0] || line == "X-Reset: 1";
      mime = line == kMimeLines[0];
    } else if (mime && field <= 4) {
      // Field 3 must be kMimeLines[1] and field 4 kMimeLines[2], field 2 having matched the first.
      expected = line == kMimeLines[field - 2];
    } else {
      // After the MIME lines X-Reset is field 5, and a sixth field is a fault. Without them
      // X-Reset was already taken as field 2, so any third field fails here.
      expected = field == (mime ? 5 : 2) && line == "X-Reset: 1";
    }
    if (!expected) {
      return "mail header line " + std::to_string(number) + " is not one the writer writes: " + line;
    }
    start = end + 2;
  }
}

namespace {

// The markers of the USFM writer: those that begin a line, and the paragraph
// markers among them (the ones a verse may follow).
const std::set<std::string> kUsfmLineMarkers = {
    "id", "usfm", "ide", "rem", "h", "toc1", "toc2", "toc3", "mt1", "cl", "c", "ms1", "d", "sp",
    "p",  "m",    "q1",  "q2",  "pr", "qr",  "ip",   "im",   "iq1", "iq2", "ipr"};
// Each of these must also stand in kUsfmLineMarkers, which is asked first; a marker added here
// alone would be reported as unknown.
const std::set<std::string> kUsfmParagraphs = {"p", "m", "q1", "q2", "pr", "qr", "ip", "im", "iq1", "iq2", "ipr"};
// Names without the "+" and "*", which CheckUsfmBook takes off before it looks here.
const std::set<std::string> kUsfmCharacterMarkers = {"wj", "add", "bd", "em"};

// One to three digits with a value up to 255: "0" and "007" pass, "256" does not. The length is
// tested first, so std::stoi cannot overflow.
bool IsUsfmNumber(const std::string& text) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoi(text) <= 255;
}

// The bytes are UTF-8 (no overlong forms or surrogates).
bool IsUtf8(const std::string& text, std::size_t& bad) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot begin a character: a continuation byte, 0xC0 and 0xC1, or
    // 0xF5 and above. The bound is tested before the following bytes are read.
    std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      bad = i;
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        bad = i;
        return false;
      }
    }
    // Some lead bytes narrow the second byte: E0 80 80 would be an overlong form, ED A0 80 a
    // surrogate, and F4 90 80 80 lies beyond U+10FFFF.
    const auto next = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next >= 0xA0) || (c == 0xF0 && next < 0x90) ||
        (c == 0xF4 && next >= 0x90)) {
      bad = i;
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

// Takes the file's base name and its whole text. Chapter and paragraph carry over from line to
// line, while character markers and notes must close on the line where they open.
std::string CheckUsfmBook(const std::string& name, const std::string& text) {
  std::size_t bad = 0;
  if (!IsUtf8(text, bad)) return "not UTF-8" + At(text, bad);
  const std::string code = name.substr(0, name.find('.'));
  // For "GEN.usfm" the text must begin with "\id GEN", and the byte at offset 7, if there is one,
  // must be a blank or CR, so that a longer code does not pass.
  if (text.compare(0, 4 + code.size(), "\\id " + code) != 0 ||
      (text.size() > 4 + code.size() && text[4 + code.size()] != ' ' && text[4 + code.size()] != '\r')) {
    return "the file does not begin with \"\\id " + code + "\"";
  }
  bool chapter = false;    // a "\c" came before
  bool paragraph = false;  // a verse may stand here
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    ++number;
    const std::string where = " at line " + std::to_string(number);
    if (end == std::string::npos) return "a line without CR LF" + where;
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // A CR or LF that is not part of a pair is still inside the line here and is caught as a
    // control byte.
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 && c != '\t') return "control byte" + where;
    }
    // USFM gives "|", "~" and "//" meanings of their own, so they may not stand as plain text.
    if (line.find('|') != std::string::npos) return "\"|\" in the text" + where;
    if (line.find('~') != std::string::npos) return "\"~\" in the text" + where;
    if (line.find("//") != std::string::npos) return "\"//\" in the text" + where;
    if (line.empty() || line[0] != '\\') return "a line that does not begin with a marker" + where;
    std::vector<std::string> open;  // character markers open in the text or the note
    std::vector<std::string> outside;  // those of the text while a note is open
    bool note = false;
    // Visits each backslash of the line. The first is at offset 0, as the test above made sure.
    for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at + 1)) {
      std::size_t stop = at + 1;
      const bool plus = stop < line.size() && line[stop] == '+';
      if (plus) ++stop;
      const std::size_t nameStart = stop;
      // For "\+wj*" this leaves the marker "wj", with plus and closing both true.
      while (stop < line.size() && ((line[stop] >= 'a' && line[stop] <= 'z') || (line[stop] >= '0' && line[stop] <= '9'))) {
        ++stop;
      }
      const std::string marker = line.substr(nameStart, stop - nameStart);
      const bool closing = stop < line.size() && line[stop] == '*';
      const std::string shown = "\"" + line.substr(at, stop + (closing ? 1 : 0) - at) + "\"";
      if (!closing && stop < line.size() && line[stop] != ' ') return "marker " + shown + " not followed by a blank" + where;
      // The word after the marker's blank: in "\v 12 In" stop is 2 and the next blank is at 5, so
      // two bytes from offset 3 give "12". With no further blank the rest of the line is taken.
      const std::string argument =
          stop + 1 < line.size() ? line.substr(stop + 1, line.find(' ', stop + 1) - stop - 1) : "";
      if (at == 0) {
        if (kUsfmLineMarkers.count(marker) == 0 && marker != "v") return "unknown marker " + shown + " at a line's start" + where;
        if (marker == "c") {
          if (!IsUsfmNumber(line.substr(3))) return "a chapter that is not a number" + where;
          chapter = true;
          paragraph = false;
        } else if (kUsfmParagraphs.count(marker) != 0) {
          paragraph = true;
        } else if (marker != "v") {
          // A heading or other line marker ends the paragraph, so a verse after it needs a new
          // paragraph marker; "\v" itself leaves the state as it is.
          paragraph = false;
        }
        // A "\v" at the line's start goes on to the same verse checks as one within the line.
        if (marker != "v") continue;
      }
      if (kUsfmCharacterMarkers.count(marker) != 0) {
        if (closing && (open.empty() || open.back() != marker)) {
          return "end marker " + shown + " closes " + (open.empty() ? "nothing" : "\\" + open.back()) + where;
        }
        // An end marker is nested when something besides its own start is open.
        if (plus != (note || open.size() > (closing ? 1u : 0u))) {
          return "marker " + shown + (plus ? " takes \"+\" outside" : " without \"+\" inside") +
                 " another one or a note" + where;
        }
        if (closing) {
          open.pop_back();
        } else {
          open.push_back(marker);
        }
      } else if (marker == "v" && !closing && !plus) {
        if (!chapter) return "a verse before the first chapter" + where;
        if (!paragraph) return "a verse without a paragraph marker before it" + where;
        if (note) return "a verse inside a note" + where;
        if (!open.empty()) return "\\" + open.back() + " open at a verse" + where;
        if (!IsUsfmNumber(argument)) return "a verse that is not a number" + where;
      } else if (marker == "f" && !plus) {
        if (!closing) {
          if (note) return "a note inside a note" + where;
          if (line.compare(at, 5, "\\f + ") != 0) return "a note without its caller \"+\"" + where;
          note = true;
          // The text's open markers are put aside, so that an end marker in the note can match
          // only one begun there. They come back at "\f*", once the note's own are all closed.
          outside.swap(open);
          open.clear();
        } else {
          if (!note) return "\"\\f*\" without a note" + where;
          if (!open.empty()) return "\\+" + open.back() + " open at the note's end" + where;
          note = false;
          open.swap(outside);
        }
      } else if ((marker == "fr" || marker == "ft" || marker == "fp") && !closing && !plus) {
        if (!note) return "marker " + shown + " outside a note" + where;
        if (marker == "fp" && !open.empty()) return "\\+" + open.back() + " open at \"\\fp\"" + where;
      } else {
        // Paragraph and other line markers end up here too when they stand inside a line.
        return "unknown marker " + shown + where;
      }
    }
    // The lists are made anew for each line, so whatever is still open must be reported now.
    if (note) return "a note not closed on its line" + where;
    if (!open.empty()) return "\\" + open.back() + " open at the line's end" + where;
  }
  return "";
}
// Has the signature of the text checks so that it fits the same function pointer, but takes a
// path.
std::string CheckEpubBook(const std::string& path) { return epubcheck::EpubProblems(path); }

// The folder should hold the files of one conversion only, as every matching file is checked;
// RunFuzzInput empties it before each input. The result is also empty for a format without a check
// and when no file matches.
std::string CheckOutputStructure(int format, const std::string& folder) {
  std::string (*check)(const std::string&) = nullptr;
  std::string extension;
  bool byPath = false;  // the check reads the file itself (a zip container)
  switch (format) {
    case 1: check = CheckPostHeaders; extension = ".txt"; break;
    case 2: check = CheckRtfGroups; extension = ".rtf"; break;
    case 4: check = CheckHtmlPage; extension = ".htm"; break;
    case 7: check = CheckTexGroups; extension = ".tex"; break;
    case 8: check = CheckEpubBook; byPath = true; break;  // the destination, whatever its name
    case 9: extension = ".usfm"; break;                    // checked with the file's name
    default: return "";
  }
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // The two names left out would match ".txt" and ".tex", and an e-book's empty extension
      // would take in both.
      if (name[0] != '.' && name != "seal.txt" && name != "version.tex" && EndsWith(name, extension)) {
        names.push_back(name);
      }
    }
    ::closedir(dir);
  }
  // The order of readdir is not fixed; sorting makes the same files report the same fault each
  // time.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (byPath) {  // the fault begins with the file's path
      const std::string fault = check(folder + "/" + name);
      if (!fault.empty()) return fault;
      continue;
    }
    // Binary mode keeps the CR LF pairs that the post and USFM checks look for.
    std::ifstream in(folder + "/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only format 9 gets here with no function set, because its check needs the file's name as
    // well.
    const std::string fault = check != nullptr ? check(text) : CheckUsfmBook(name, text);
    if (!fault.empty()) return name + ": " + fault;
  }
  return "";
}

}  // namespace mst::fuzz
