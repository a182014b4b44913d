#include <gtest/gtest.h>

#include "conversion/Errors.h"
#include "source/BookTables.h"

namespace mst {
namespace {

struct LookupCase {
  const char* text;
  int number;
};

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
  EXPECT_THROW(BookCodeOf(91), RangeError);
  EXPECT_THROW(ShortNameOf(92), RangeError);
}

}  // namespace
}  // namespace mst
