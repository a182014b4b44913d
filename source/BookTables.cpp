/*
 * Translates between the text of a book mark, book numbers and the names and codes of books.
 * BookLookup goes from text to number by way of BookNameTable, and BookNameOf goes back through
 * the same table. ShortNameOf, BookCodeOf and UsfmCodeOf index arrays in which a book's number is
 * its position. Numbers 59 to 63 are a gap filled with empty strings, which keeps the later
 * positions right. All the data is constant, so the functions can be called in any order.
 */
#include "source/BookTables.h"

#include "base/Errors.h"

namespace mst {

// Tried in this order: the first key that is a prefix of the upper-cased name wins.
const TBookNameRec BookNameTable[kBookLookupCount] = {
    {"1 Chronicles", "1CH", 13},
    {"1 Corinthians", "1CO", 70},
    {"1 Esdras", "1E", 52},
    {"1 John", "1J", 86},
    {"1 Kings", "1K", 11},
    {"1 Maccabees", "1M", 50},
    {"1 Peter", "1P", 84},
    {"1 Samuel", "1S", 9},
    {"1 Thessalonians", "1TH", 76},
    {"1 Timothy", "1TI", 78},
    {"2 Chronicles", "2CH", 14},
    {"2 Corinthians", "2CO", 71},
    {"2 Esdras", "2E", 56},
    {"2 John", "2J", 87},
    {"2 Kings", "2K", 12},
    {"2 Maccabees", "2M", 51},
    {"2 Peter", "2P", 85},
    {"2 Samuel", "2S", 10},
    {"2 Thessalonians", "2TH", 77},
    {"2 Timothy", "2TI", 79},
    {"3 John", "3J", 88},
    {"3 Maccabees", "3M", 55},
    {"4 Maccabees", "4M", 57},
    {"1 Chronicles", "1 CH", 13},
    {"1 Corinthians", "1 CO", 70},
    {"1 Esdras", "1 E", 52},
    {"1 John", "1 J", 86},
    {"1 Kings", "1 K", 11},
    {"1 Maccabees", "1 M", 50},
    {"1 Peter", "1 P", 84},
    {"1 Samuel", "1 S", 9},
    {"1 Thessalonians", "1 TH", 76},
    {"1 Timothy", "1 TI", 78},
    {"2 Chronicles", "2 CH", 14},
    {"2 Corinthians", "2 CO", 71},
    {"2 Esdras", "2 E", 56},
    {"2 John", "2 J", 87},
    {"2 Kings", "2 K", 12},
    {"2 Maccabees", "2 M", 51},
    {"2 Peter", "2 P", 85},
    {"2 Samuel", "2 S", 10},
    {"2 Thessalonians", "2 TH", 77},
    {"2 Timothy", "2 TI", 79},
    {"3 John", "3 J", 88},
    {"3 Maccabees", "3 M", 55},
    {"4 Maccabees", "4 M", 57},
    {"Acts", "AC", 68},
    {"Amos", "AM", 30},
    {"Prayer of Asariah and the Song of the Three Jews", "AZ", 47},
    {"Baruch", "BA", 45},
    {"Bel and the Dragon", "BE", 49},
    {"Colossians", "CO", 75},
    {"Daniel", "DA", 27},
    {"Daniel (Greek)", "DNT", 58},
    {"Deuteronomy", "DE", 5},
    {"Deuteronomy", "DT", 5},
    {"Ecclesiasties", "EC", 21},
    {"Esther", "ES", 17},
    {"Exodus", "EX", 2},
    {"Ezekiel", "EZE", 26},
    {"Ezra", "EZR", 15},
    {"Galatians", "GA", 72},
    {"Genesis", "GE", 1},
    {"Genesis", "GN", 1},
    {"Ephesians", "EP", 73},
    {"Esther (Greek)", "GR", 42},
    {"Habakkuk", "HAB", 35},
    {"Haggai", "HAG", 37},
    {"Hebrews", "HE", 82},
    {"Hosea", "HO", 28},
    {"Isaiah", "IS", 23},
    {"James", "JA", 83},
    {"Jeremiah", "JE", 24},
    {"Job", "JOB", 18},
    {"Joel", "JOE", 29},
    {"John", "JOH", 67},
    {"Jonah", "JON", 32},
    {"Joshua", "JOS", 6},
    {"Jude", "JUDE", 89},
    {"Judges", "JUDG", 7},
    {"Judith", "JUDI", 41},
    {"Lamentations", "LA", 25},
    {"Letter of Jeremiah", "LET", 46},
    {"Leviticus", "LEV", 3},
    {"Luke", "LK", 66},
    {"Leviticus", "LV", 3},
    {"Luke", "LU", 66},
    {"Malachi", "MAL", 39},
    {"Prayer of Manasseh", "MAN", 53},
    {"Mark", "MAR", 65},
    {"Matthew", "MAT", 64},
    {"Micah", "MI", 33},
    {"Nahum", "NA", 34},
    {"Nehemiah", "NE", 16},
    {"Numbers", "NU", 4},
    {"Obadiah", "OB", 31},
    {"Psalm 151", "P1", 54},
    {"Philemon", "PHILE", 81},
    {"Philippians", "PHILI", 74},
    {"Philemon", "PHM", 81},
    {"Philippians", "PHP", 74},
    {"Proverbs", "PR", 20},
    {"Psalms", "PS", 19},
    {"Revelation", "RE", 90},
    {"Romans", "RM", 69},
    {"Romans", "RO", 69},
    {"Ruth", "RU", 8},
    {"Sirach", "SI", 44},
    {"Song of Solomon", "SOL", 22},
    {"Song of Solomon", "SON", 22},
    {"Song of Solomon", "SS", 22},
    {"Susanna", "SU", 48},
    {"Titus", "TI", 80},
    {"Tobit", "TO", 40},
    {"Wisdom", "WI", 43},
    {"Zechariah", "ZEC", 38},
    {"Zephaniah", "ZEP", 36},
};

namespace {

// The position is the book number, so rows may not be moved or left out. A surplus row fails to
// compile, but a missing one does not: the books after it shift down by one and the last element
// becomes an empty string. Pages are named from these strings, so two books must not share one.
const std::string kShortNames[kShortNameCount] = {
    "Preface",  // 0
    "Genesis",  // 1
    "Exodus",  // 2
    "Lev",  // 3
    "Num",  // 4
    "Deut",  // 5
    "Joshua",  // 6
    "Judges",  // 7
    "Ruth",  // 8
    "1Sam",  // 9
    "2Sam",  // 10
    "1Kings",  // 11
    "2Kings",  // 12
    "1Chron",  // 13
    "2Chron",  // 14
    "Ezra",  // 15
    "Nehemiah",  // 16
    "Esther",  // 17
    "Job",  // 18
    "Psalms",  // 19
    "Proverbs",  // 20
    "Eccl",  // 21
    "Song",  // 22
    "Isaiah",  // 23
    "Jeremiah",  // 24
    "Lament",  // 25
    "Ezekiel",  // 26
    "Daniel",  // 27
    "Hosea",  // 28
    "Joel",  // 29
    "Amos",  // 30
    "Obadiah",  // 31
    "Jonah",  // 32
    "Micah",  // 33
    "Nahum",  // 34
    "Habakkuk",  // 35
    "Zeph",  // 36
    "Haggai",  // 37
    "Zech",  // 38
    "Malachi",  // 39
    "Tobit",  // 40
    "Judith",  // 41
    "GkEsther",  // 42
    "Wisdom",  // 43
    "Sirach",  // 44
    "Baruch",  // 45
    "Let",  // 46
    "Azar",  // 47
    "Susanna",  // 48
    "Bel",  // 49
    "1Mac",  // 50
    "2Mac",  // 51
    "1Esdras",  // 52
    "Man",  // 53
    "P1",  // 54
    "3Mac",  // 55
    "2Esdras",  // 56
    "4Mac",  // 57
    "AddDan",  // 58
    "",  // 59
    "",  // 60
    "",  // 61
    "",  // 62
    "",  // 63
    "Matthew",  // 64
    "Mark",  // 65
    "Luke",  // 66
    "John",  // 67
    "Acts",  // 68
    "Romans",  // 69
    "1Cor",  // 70
    "2Cor",  // 71
    "Gal",  // 72
    "Eph",  // 73
    "Philip",  // 74
    "Col",  // 75
    "1Thes",  // 76
    "2Thes",  // 77
    "1Tim",  // 78
    "2Tim",  // 79
    "Titus",  // 80
    "Philemon",  // 81
    "Hebrews",  // 82
    "James",  // 83
    "1Peter",  // 84
    "2Peter",  // 85
    "1John",  // 86
    "2John",  // 87
    "3John",  // 88
    "Jude",  // 89
    "Rev",  // 90
    "helps",  // 91
};

// One row shorter than the other two arrays: 91 has a short name and a USFM code but none here.
// BookLookup does not consult these codes; "JDG", the code of 7, begins with none of its keys.
const std::string kBookCodes[kBookCodeCount] = {
    "Pre",  // 0
    "GEN",  // 1
    "EXO",  // 2
    "LEV",  // 3
    "NUM",  // 4
    "DEU",  // 5
    "JOS",  // 6
    "JDG",  // 7
    "RUT",  // 8
    "1SA",  // 9
    "2SA",  // 10
    "1KI",  // 11
    "2KI",  // 12
    "1CH",  // 13
    "2CH",  // 14
    "EZR",  // 15
    "NEH",  // 16
    "EST",  // 17
    "JOB",  // 18
    "PSA",  // 19
    "PRO",  // 20
    "ECC",  // 21
    "SOL",  // 22
    "ISA",  // 23
    "JER",  // 24
    "LAM",  // 25
    "EZE",  // 26
    "DAN",  // 27
    "HOS",  // 28
    "JOE",  // 29
    "AMO",  // 30
    "OBA",  // 31
    "JON",  // 32
    "MIC",  // 33
    "NAH",  // 34
    "HAB",  // 35
    "ZEP",  // 36
    "HAG",  // 37
    "ZEC",  // 38
    "MAL",  // 39
    "TOB",  // 40
    "JDT",  // 41
    "ESG",  // 42
    "WIS",  // 43
    "SIR",  // 44
    "BAR",  // 45
    "EPJ",  // 46
    "PRA",  // 47
    "SUS",  // 48
    "BEL",  // 49
    "1MA",  // 50
    "2MA",  // 51
    "1ES",  // 52
    "PRM",  // 53
    "PSX",  // 54
    "3MA",  // 55
    "2ES",  // 56
    "4MA",  // 57
    "DNT",  // 58
    "",  // 59
    "",  // 60
    "",  // 61
    "",  // 62
    "",  // 63
    "MAT",  // 64
    "MAR",  // 65
    "LUK",  // 66
    "JOH",  // 67
    "ACT",  // 68
    "ROM",  // 69
    "1CO",  // 70
    "2CO",  // 71
    "GAL",  // 72
    "EPH",  // 73
    "PHI",  // 74
    "COL",  // 75
    "1TH",  // 76
    "2TH",  // 77
    "1TI",  // 78
    "2TI",  // 79
    "TIT",  // 80
    "PHM",  // 81
    "HEB",  // 82
    "JAM",  // 83
    "1PE",  // 84
    "2PE",  // 85
    "1JO",  // 86
    "2JO",  // 87
    "3JO",  // 88
    "JUD",  // 89
    "REV",  // 90
};

// Not interchangeable with kBookCodes: 26 is "EZK" here and "EZE" there, 65 is "MRK" here and
// "MAR" there.
const std::string kUsfmCodes[kUsfmCodeCount] = {
    "FRT",  // 0
    "GEN",  // 1
    "EXO",  // 2
    "LEV",  // 3
    "NUM",  // 4
    "DEU",  // 5
    "JOS",  // 6
    "JDG",  // 7
    "RUT",  // 8
    "1SA",  // 9
    "2SA",  // 10
    "1KI",  // 11
    "2KI",  // 12
    "1CH",  // 13
    "2CH",  // 14
    "EZR",  // 15
    "NEH",  // 16
    "EST",  // 17
    "JOB",  // 18
    "PSA",  // 19
    "PRO",  // 20
    "ECC",  // 21
    "SNG",  // 22
    "ISA",  // 23
    "JER",  // 24
    "LAM",  // 25
    "EZK",  // 26
    "DAN",  // 27
    "HOS",  // 28
    "JOL",  // 29
    "AMO",  // 30
    "OBA",  // 31
    "JON",  // 32
    "MIC",  // 33
    "NAM",  // 34
    "HAB",  // 35
    "ZEP",  // 36
    "HAG",  // 37
    "ZEC",  // 38
    "MAL",  // 39
    "TOB",  // 40
    "JDT",  // 41
    "ESG",  // 42
    "WIS",  // 43
    "SIR",  // 44
    "BAR",  // 45
    "LJE",  // 46
    "S3Y",  // 47
    "SUS",  // 48
    "BEL",  // 49
    "1MA",  // 50
    "2MA",  // 51
    "1ES",  // 52
    "MAN",  // 53
    "PS2",  // 54
    "3MA",  // 55
    "2ES",  // 56
    "4MA",  // 57
    "DAG",  // 58
    "",  // 59
    "",  // 60
    "",  // 61
    "",  // 62
    "",  // 63
    "MAT",  // 64
    "MRK",  // 65
    "LUK",  // 66
    "JHN",  // 67
    "ACT",  // 68
    "ROM",  // 69
    "1CO",  // 70
    "2CO",  // 71
    "GAL",  // 72
    "EPH",  // 73
    "PHP",  // 74
    "COL",  // 75
    "1TH",  // 76
    "2TH",  // 77
    "1TI",  // 78
    "2TI",  // 79
    "TIT",  // 80
    "PHM",  // 81
    "HEB",  // 82
    "JAS",  // 83
    "1PE",  // 84
    "2PE",  // 85
    "1JN",  // 86
    "2JN",  // 87
    "3JN",  // 88
    "JUD",  // 89
    "REV",  // 90
    "BAK",  // 91
};

}  // namespace

// Tries the text as a whole number first, then as a name that begins with one of the keys. "19"
// gives 19, "Psalms" gives 19 through "PS", and "1 John" gives 86 through "1 J". The result 0
// means no match. A number from 1 to 255 comes back as it is, even one without a book, such as 60.
BookNumberT BookLookup(const std::string& text) {
  unsigned candidate = 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // front() and back() are undefined on an empty string, hence the first test. A text such as
  // "1CO2" passes as well; the loop then stops at the C and the table gives 70.
  if (!text.empty() && isDigit(text.front()) && isDigit(text.back())) {
    unsigned value = 0;
    bool whole = true;
    for (char c : text) {
      if (!isDigit(c)) {
        whole = false;
        break;
      }
      value = value * 10 + static_cast<unsigned>(c - '0');
      // Checking after each digit keeps value at 2559 or less (255 * 10 + 9), so a long run of
      // digits cannot overflow, and the result fits the 8 bits of BookNumberT. "256" is refused
      // here and ends as 0, as no key matches it.
      if (value > 255) {
        whole = false;
        break;
      }
    }
    if (whole) candidate = value;
  }
  // "0" is a whole number too, but 0 means not found, so it goes on to the table, where no key
  // starts with it.
  if (candidate != 0) return static_cast<BookNumberT>(candidate);
  // No key is a prefix of another, so at most one entry can match. A shorter key such as "JO"
  // would have to stand after "JOB", "JOE" and the others it begins, or it would take their names.
  for (const TBookNameRec& entry : BookNameTable) {
    std::size_t i = 0;
    for (; entry.Key[i] != '\0'; ++i) {
      // A text that ends inside the key is no match: "Jud" only starts "JUDE", "JUDG" and "JUDI",
      // and gives 0.
      if (i >= text.size()) break;
      char c = text[i];
      // Only a to z are changed, whatever the locale. A blank must equal the key's, which is why
      // the numbered books have a second set of keys with one.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != entry.Key[i]) break;
    }
    // The end of the key is reached only when all its characters matched. The rest of the text is
    // not looked at, so "Genes" and "Genesis 1" both give 1.
    if (entry.Key[i] == '\0') return entry.Number;
  }
  return 0;
}

// The first entry with the number decides, so entries that share a number should share the name,
// as the two of 5 do. 0, 59 to 63 and everything from 91 up have no entry.
std::string BookNameOf(unsigned number) {
  for (const TBookNameRec& entry : BookNameTable) {
    if (entry.Number == number) return entry.Name;
  }
  return std::string();
}

// The reference points into the constant array, so it outlasts the call. 59 to 63 do not throw but
// give an empty string; WriteEditionIndex tests for that before it adds ".htm".
const std::string& ShortNameOf(unsigned number) {
  if (number >= kShortNameCount) {
    throw RangeError("book number " + std::to_string(number) + " has no short name");
  }
  return kShortNames[number];
}

// 91 throws here although ShortNameOf accepts it; 59 to 63 give an empty string.
const std::string& BookCodeOf(unsigned number) {
  if (number >= kBookCodeCount) {
    throw RangeError("book number " + std::to_string(number) + " has no book code");
  }
  return kBookCodes[number];
}

const std::string& UsfmCodeOf(unsigned number) {
  // The range test has to come first, as it keeps the second one from reading outside the array.
  // Empty entries throw too, so a returned code is never empty.
  if (number >= kUsfmCodeCount || kUsfmCodes[number].empty()) {
    throw RangeError("book number " + std::to_string(number) + " has no USFM code");
  }
  return kUsfmCodes[number];
}

}  // namespace mst
