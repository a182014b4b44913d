/*
 * Writes a time as a day, an English month name and a year, whatever the locale.
 */
#include "base/DateText.h"

namespace mst {

std::string FormatLongDate(std::time_t when) {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
  std::tm parts{};
  // Fills the caller's own struct, not a shared static one.
  localtime_r(&when, &parts);
  // tm_year counts from 1900: 104 gives 2004.
  return std::to_string(parts.tm_mday) + " " + kMonths[parts.tm_mon] + " " +
         std::to_string(parts.tm_year + 1900);
}

}  // namespace mst
