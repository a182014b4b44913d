#pragma once

#include <string_view>

namespace mst {

// The destination formats, from their list (source/FormatList.def); the
// writers themselves are made in formats/ (MakeFormatWriter).

enum class Format : int {
#define MST_FORMAT(id, ...) id,
#include "source/FormatList.def"
#undef MST_FORMAT
};

// A row of the list; its columns are described in source/FormatList.def.
struct FormatInfo {
  int Index;           // the row's place in the list
  char Switch;         // 'T' for "/T"
  const char* Column;  // "Plain text"
  const char* Name;    // "plain text"
  const char* Label;   // "Plain &ASCII (one file per book)"
  const char* Help;    // "plain text, one file per book"
  const char* Folder;  // "txt"
  const char* File;    // "NAME.txt"
};

inline constexpr FormatInfo kFormats[] = {
#define MST_FORMAT(id, switchLetter, column, name, label, help, folder, file) \
  {static_cast<int>(Format::id), switchLetter, column, name, label, help, folder, file},
#include "source/FormatList.def"
#undef MST_FORMAT
};

// The number of destination formats: every table by format index has this many entries.
inline constexpr int kFormatCount = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);

constexpr int IndexOf(Format format) { return static_cast<int>(format); }

// The format index of a switch letter ("T" for "/T"), or -1.
constexpr int FormatOfSwitch(char letter) {
  for (const FormatInfo& format : kFormats) {
    if (format.Switch == letter) return format.Index;
  }
  return -1;
}

// The format index of a publish subfolder ("htm"), or -1.
constexpr int FormatOfFolder(std::string_view folder) {
  for (const FormatInfo& format : kFormats) {
    if (folder == format.Folder) return format.Index;
  }
  return -1;
}

namespace format_list {

// What the command line and publish rely on, proved when the list is compiled:
// each switch letter and each folder names one format, and no format takes the
// letters of the options "/A" and "/D".
constexpr bool IsSound() {
  for (int i = 0; i < kFormatCount; ++i) {
    const FormatInfo& format = kFormats[i];
    if (format.Index != i || format.Switch == 'A' || format.Switch == 'D') return false;
    if (FormatOfSwitch(format.Switch) != i || FormatOfFolder(format.Folder) != i) return false;
  }
  return true;
}

}  // namespace format_list

static_assert(format_list::IsSound(), "each format has its own switch letter and folder; A and D are options");

}  // namespace mst
