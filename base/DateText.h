#pragma once

#include <ctime>
#include <string>

namespace mst {

// "d mmmm yyyy" in local time with English month names, e.g. "5 March 2004".
std::string FormatLongDate(std::time_t when);

}  // namespace mst
