#pragma once

#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"

namespace mst {

// An INI file as Windows reads and writes it: "[section]" lines, "key=value"
// lines, comments and every other line kept as they are when a value is written.
// Section and key names compare without regard to letter case.
class IniFile {
 public:
  enum class LoadResult {
    Read,
    Missing,     // no such file: empty
    NotRegular,  // a device, a FIFO, a socket (or a link to one): empty, not opened to wait on it
    TooLarge,    // over kMaxSize: empty, not read
    Unreadable,  // empty (a folder in its place too)
  };
  // The largest settings file that is read (and so rewritten).
  static constexpr long long kMaxSize = 1 << 20;

  // Reads the file, when it is a regular file of at most kMaxSize bytes; else it reads as empty.
  LoadResult Load(const std::string& path);
  void LoadText(const std::string& text);
  // Throws IoError when the file cannot be written.
  void Save(const std::string& path) const;
  std::string Text() const;  // lines joined with CR LF

  // Text values are read up to 2047 characters.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Decimal, or hexadecimal after "0x"; anything else reads as the fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

 private:
  bool FindValue(const std::string& section, const std::string& key, std::string& value) const;
  std::vector<std::string> lines_;
};

// The settings file of a program: its executable's path with the extension ".INI".
std::string SettingsPathFor(const std::string& executablePath);

// Loads the five keys of section "MSTCnvt" and the two site addresses into the
// window (defaults for missing keys). A file that is not a regular file, or is
// over 1 MB, gives the defaults, and so does an address that is not "http://"
// or "https://" with a host and an optional port; each with a warning in a
// message of the window.
void LoadSettings(const std::string& path, ConverterWindow& window);
// Writes the five values back, keeping everything else the file holds. A file
// that is not a regular file, or is over 1 MB, is left as it is (loading said
// so). A name with a control byte (a line end above all) is never written: it
// would become a line, or a key, of its own; the file is then left as it is and
// IoError says why. Throws IoError when the file cannot be written.
void SaveSettings(const std::string& path, const ConverterWindow& window);

}  // namespace mst
