#pragma once

#include <cstdint>
#include <string>

namespace mst {

using BookNumberT = std::uint8_t;

// The book number of Psalms, whose chapters the writers head as psalms.
inline constexpr BookNumberT kPsalms = 19;

// One entry of the lookup table that turns book-mark names into numbers.
struct TBookNameRec {
  const char* Name;
  const char* Key;
  BookNumberT Number;
};

constexpr int kBookLookupCount = 117;
extern const TBookNameRec BookNameTable[kBookLookupCount];

constexpr int kShortNameCount = 92;  // book numbers 0 to 91
constexpr int kBookCodeCount = 91;   // book numbers 0 to 90
constexpr int kUsfmCodeCount = 92;   // book numbers 0 to 91, none for 59 to 63

// Book number for the argument of a book mark: a number, a name or an abbreviation.
BookNumberT BookLookup(const std::string& text);

// Full name of a book number; empty when the lookup table has no entry for it.
std::string BookNameOf(unsigned number);

// Short name (file names, labels). Throws RangeError above 91.
const std::string& ShortNameOf(unsigned number);

// Three-letter code (BibleWorks references). Throws RangeError above 90.
const std::string& BookCodeOf(unsigned number);

// USFM book code (USFM file names and \id lines). Throws RangeError for the
// numbers without a book (59 to 63) and above 91.
const std::string& UsfmCodeOf(unsigned number);

}  // namespace mst
