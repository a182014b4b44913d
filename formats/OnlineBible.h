#pragma once

namespace mst {

constexpr int kOnlineBibleAbbrevCount = 91;  // book numbers 0 to 90

// The Online Bible abbreviation of each book, which also names its import file.
// Numbers without a book (59 to 63) have an empty entry.
extern const char* const OnlineBibleAbbrev[kOnlineBibleAbbrevCount];

// The abbreviation of a book number that names a file. Throws RangeError above
// 90 and for the numbers without a book, which could name no file.
const char* OnlineBibleFileName(unsigned bookNumber);

}  // namespace mst
