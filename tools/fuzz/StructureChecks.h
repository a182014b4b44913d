#pragma once

// Checks of the structure of what a conversion wrote, whatever the source held:
// the faults that no sanitizer sees (a group closed early, markup from the source
// turned live, a header line split into two). Each returns what is wrong, or an
// empty text when the file is sound. Shared by the fuzz target and the corpus test.

#include <string>

namespace mst::fuzz {

// RTF: the file is exactly one group ("{" ... "}" and nothing but line ends
// after it) and no "}" closes a group that is not open.
std::string CheckRtfGroups(const std::string& text);

// TeX: every "{" is closed by a "}" in the same file, and no "}" comes without
// its "{" (comments and "\{", "\}" aside).
std::string CheckTexGroups(const std::string& text);

// HTML, as libxml2's HTML parser reads the page: every element and attribute is
// one the writer writes, no attribute is an event handler ("on..."), and no
// attribute value is a "javascript:" address.
std::string CheckHtmlPage(const std::string& text);

// Daily post: the mail header (the lines before the first empty one) is the
// "Subject:" line and perhaps "X-Reset: 1", and no header line holds a control
// byte (a lone CR or LF would start a header of its own).
std::string CheckPostHeaders(const std::string& text);

// USFM book file, as a strict USFM 3 parser reads it: UTF-8 without control
// bytes but the CR LF line ends; "\\id CODE" first, CODE the file's name; every
// marker one the writer writes; a verse only inside a paragraph, a paragraph
// marker between "\\c" (or a title) and the next verse; character markers closed
// before the verse, the note's end and the line's end, nested ones with "+",
// every one closed by its own end marker; notes closed on their line.
std::string CheckUsfmBook(const std::string& name, const std::string& text);
// EPUB: the container reads back with "mimetype" first, stored, without an
// extra field, and every XML document in it is well-formed, with unique ids
// and every link inside the book reaching one. Takes the file's path.
std::string CheckEpubBook(const std::string& path);

// Checks every file that a conversion into the given format wrote into folder;
// the first fault found, prefixed with the file's name, or empty. Formats
// without a structure check give empty.
std::string CheckOutputStructure(int format, const std::string& folder);

}  // namespace mst::fuzz
