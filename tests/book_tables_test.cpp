/*
 * Pins how typed book texts become numbers and how those numbers select entries in the name and
 * code tables. The number a lookup returns is the shared index for full names, short names,
 * three-letter codes and USFM codes. The tests also fix where a number without a book gives an
 * empty string and where it throws, because the functions differ in this.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "source/BookTables.h"

namespace mst {
namespace {

struct LookupCase {
  const char* text;
  int number;
};

// The result 0 stands for text that names no book. Plain digits are taken as they are up to 255,
// so "012" gives 12 and "256" gives 0, and a run of digits too long for an integer must not wrap
// into a valid number. "1E2" is not an exponent: it matches book 52, whose USFM code is 1ES.
TEST(BookLookup, NamesNumbersAndAbbreviationsInTableOrder) {
  const LookupCase cases[] = {
      {"12", 12},          {"012", 12},          {"300", 0},            {"0", 0},
      {"1 2", 0},          {"1E2", 52},          {"genesis", 1},        {"GENESIS", 1},
      {"Gen.", 1},         {"G", 0},             {"Genesis", 1},        {"Philippians", 74},
      {"Philemon", 81},    {"Song of Solomon", 22}, {"Jude", 89},       {"Judges", 7},
      {"1 Kings", 11},     {"1Kings", 11},       {"Esther (Greek)", 17}, {"Greek Esther", 42},
      {"GkEsther", 0},     {"Psalm 151", 19},    {"Daniel (Greek)", 27}, {"Prayer of Manasseh", 20},
      {"Manasseh", 53},    {"Preface", 20},      {"John", 67},          {"Xyz", 0},
      {"", 0},             {"255", 255},         {"256", 0},            {"Ps", 19},
      {"Revelation", 90},  {"99999999999999999999", 0},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(BookLookup(c.text), c.number) << "\"" << c.text << "\"";
  }
}

TEST(BookTables, LookupTableHoldsEveryKeyOnceAndOneNamePerNumber) {
  for (int i = 0; i < kBookLookupCount; ++i) {
    for (int j = i + 1; j < kBookLookupCount; ++j) {
      EXPECT_STRNE(BookNameTable[i].Key, BookNameTable[j].Key);
      // Several keys may lead to one book, but they must agree on its name, or the name would
      // depend on the spelling that was typed.
      if (BookNameTable[i].Number == BookNameTable[j].Number) {
        EXPECT_STREQ(BookNameTable[i].Name, BookNameTable[j].Name);
      }
    }
  }
  EXPECT_STREQ(BookNameTable[0].Key, "1CH");
  EXPECT_STREQ(BookNameTable[kBookLookupCount - 1].Key, "ZEP");
}

TEST(BookTables, FullShortNamesAndCodes) {
  struct Row {
    unsigned number;
    const char* full;
    const char* shortName;
    const char* code;
  };
  // Number 60 lies in the gap between 58 and 64, where these three functions return empty strings
  // instead of throwing.
  const Row rows[] = {
      {0, "", "Preface", "Pre"},          {1, "Genesis", "Genesis", "GEN"},
      {9, "1 Samuel", "1Sam", "1SA"},     {21, "Ecclesiasties", "Eccl", "ECC"},
      {47, "Prayer of Asariah and the Song of the Three Jews", "Azar", "PRA"},
      {58, "Daniel (Greek)", "AddDan", "DNT"}, {60, "", "", ""},
      {64, "Matthew", "Matthew", "MAT"},  {90, "Revelation", "Rev", "REV"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BookNameOf(row.number), row.full) << row.number;
    EXPECT_EQ(ShortNameOf(row.number), row.shortName) << row.number;
    EXPECT_EQ(BookCodeOf(row.number), row.code) << row.number;
  }
  EXPECT_EQ(ShortNameOf(91), "helps");
  EXPECT_EQ(BookNameOf(91), "");
  // The limits differ: 91 still has a short name but no three-letter code.
  EXPECT_THROW(BookCodeOf(91), RangeError);
  EXPECT_THROW(ShortNameOf(92), RangeError);
}

// The USFM codes differ from the three-letter codes where USFM has its own
// (Song, Ezekiel, Joel, Mark, John, James, the letters of John, the apocrypha).
TEST(BookTables, UsfmCodes) {
  const std::string all =
      "FRT GEN EXO LEV NUM DEU JOS JDG RUT 1SA 2SA 1KI 2KI 1CH 2CH EZR NEH EST JOB PSA PRO ECC SNG "
      "ISA JER LAM EZK DAN HOS JOL AMO OBA JON MIC NAM HAB ZEP HAG ZEC MAL TOB JDT ESG WIS SIR BAR "
      "LJE S3Y SUS BEL 1MA 2MA 1ES MAN PS2 3MA 2ES 4MA DAG MAT MRK LUK JHN ACT ROM 1CO 2CO GAL EPH "
      "PHP COL 1TH 2TH 1TI 2TI TIT PHM HEB JAS 1PE 2PE 1JN 2JN 3JN JUD REV BAK";
  std::string joined;
  for (unsigned number = 0; number <= 91; ++number) {
    // Unlike the name functions, the USFM lookup throws in the gap.
    if (number >= 59 && number <= 63) {
      EXPECT_THROW(UsfmCodeOf(number), RangeError) << number;
      continue;
    }
    if (!joined.empty()) joined += ' ';
    joined += UsfmCodeOf(number);
  }
  EXPECT_EQ(joined, all);
  EXPECT_THROW(UsfmCodeOf(92), RangeError);
  EXPECT_THROW(UsfmCodeOf(255), RangeError);
}

}  // namespace
}  // namespace mst
