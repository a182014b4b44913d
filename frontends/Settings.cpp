#include "frontends/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Trim.h"

namespace mst {

namespace {

constexpr std::size_t kMaxTextValue = 2047;
const char kSection[] = "MSTCnvt";

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The name of a "[section]" line, or false when the line is no section header.
bool SectionName(const std::string& line, std::string& name) {
  std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[') return false;
  std::size_t close = trimmed.find(']');
  if (close == std::string::npos) return false;
  name = Trim(trimmed.substr(1, close - 1));
  return true;
}

// Splits a "key=value" line; comments (";" first) and lines without "=" are no entries.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return false;
  std::size_t equals = trimmed.find('=');
  if (equals == std::string::npos) return false;
  key = Trim(trimmed.substr(0, equals));
  value = Trim(trimmed.substr(equals + 1));
  return true;
}

bool ParseInteger(const std::string& text, int& result) {
  std::string value = Trim(text);
  if (value.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (value[0] == '-' || value[0] == '+') {
    negative = value[0] == '-';
    i = 1;
  }
  int base = 10;
  if (value.size() > i + 1 && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == value.size()) return false;
  long long number = 0;
  for (; i < value.size(); ++i) {
    char c = value[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    number = number * base + digit;
    if (number > 0xFFFFFFFFLL) return false;
  }
  if (base == 16 && number > 0x7FFFFFFF) number -= 0x100000000LL;  // "0xFFFFFFFF" is -1
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  result = static_cast<int>(number);
  return true;
}

}  // namespace

IniFile::LoadResult IniFile::Load(const std::string& path) {
  lines_.clear();
  const std::string name = PlatformPath(path);
  // Looked at before it is opened, and opened without waiting, so that a FIFO
  // or a device named as the settings file neither hangs the run nor is read.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
  // A folder in its place reads as empty, and saving then says why it cannot be written.
  if (S_ISDIR(info.st_mode)) return LoadResult::Unreadable;
  if (!S_ISREG(info.st_mode)) return LoadResult::NotRegular;
  const int file = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
  LoadResult result = LoadResult::Read;
  std::string text;
  if (::fstat(file, &info) != 0) {
    result = LoadResult::Unreadable;
  } else if (!S_ISREG(info.st_mode)) {
    result = LoadResult::NotRegular;
  } else if (info.st_size > kMaxSize) {
    result = LoadResult::TooLarge;
  } else {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t count = ::read(file, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) result = LoadResult::Unreadable;
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
      // A file that grows while it is read is too large all the same.
      if (text.size() > static_cast<std::size_t>(kMaxSize)) {
        result = LoadResult::TooLarge;
        break;
      }
    }
  }
  ::close(file);
  if (result == LoadResult::Read) LoadText(text);
  return result;
}

void IniFile::LoadText(const std::string& text) {
  lines_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
    start = end + 1;
  }
}

std::string IniFile::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void IniFile::Save(const std::string& path) const {
  std::string target = PlatformPath(path);
  // A settings file that is a link is replaced where the link leads; the link stays.
  struct stat info {};
  char resolved[PATH_MAX];
  if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::realpath(target.c_str(), resolved)) {
    target = resolved;
  }
  // A file that its owner made read-only stays as it is, as when it was written in place.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    throw IoError(target, std::string("cannot create: ") + std::strerror(errno));
  }
  // The text goes to a new file beside the old one, which is renamed over it
  // only once the text is safely written: a full disk or a crash on the way
  // leaves the old file whole, the user's own lines included.
  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
    temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) {
    throw IoError(target, std::string("cannot create a file beside it: ") + std::strerror(errno));
  }
  auto fail = [&](const char* what) {
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    throw IoError(target, std::string(what) + ": " + std::strerror(error));
  };
  // The new file keeps the old one's permissions.
  if (::stat(target.c_str(), &info) == 0 && ::fchmod(descriptor, info.st_mode & 07777) != 0) fail("cannot write");
  const std::string text = Text();
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail("cannot write");
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(descriptor) != 0) fail("cannot write");
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw IoError(target, std::string("cannot write: ") + std::strerror(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw IoError(target, std::string("cannot replace: ") + std::strerror(error));
  }
}

bool IniFile::FindValue(const std::string& section, const std::string& key,
                        std::string& value) const {
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string name, entryKey, entryValue;
    if (SectionName(line, name)) {
      inSection = SameName(name, section);
    } else if (inSection && KeyValue(line, entryKey, entryValue) && SameName(entryKey, key)) {
      value = entryValue;
      return true;
    }
  }
  return false;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  std::string value;
  if (!FindValue(section, key, value)) return fallback;
  // A value in matching quotes is read without them, as Windows does.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.size() > kMaxTextValue) value.resize(kMaxTextValue);
  return value;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  std::string value;
  int number = 0;
  if (FindValue(section, key, value) && ParseInteger(value, number)) return number;
  return fallback;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  const std::string entry = key + "=" + value;
  bool inSection = false;
  std::size_t sectionEnd = lines_.size();  // where a new key of the section goes
  bool sectionFound = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string name, entryKey, entryValue;
    if (SectionName(lines_[i], name)) {
      if (inSection) break;
      inSection = SameName(name, section);
      if (inSection) {
        sectionFound = true;
        sectionEnd = i + 1;
      }
    } else if (inSection) {
      if (KeyValue(lines_[i], entryKey, entryValue) && SameName(entryKey, key)) {
        lines_[i] = entry;
        return;
      }
      if (!Trim(lines_[i]).empty()) sectionEnd = i + 1;
    }
  }
  if (sectionFound) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
    return;
  }
  lines_.push_back("[" + section + "]");
  lines_.push_back(entry);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string SettingsPathFor(const std::string& executablePath) {
  std::size_t slash = executablePath.find_last_of("/\\");
  std::size_t dot = executablePath.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    return executablePath.substr(0, dot) + ".INI";
  }
  return executablePath + ".INI";
}

namespace {

// Whether an address is "http://" or "https://", a host and an optional
// ":port", and nothing after: the pages put it into links as it is.
bool IsSiteAddress(const std::string& address) {
  std::size_t at = 0;
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t length = std::strlen(scheme);
    if (address.size() > length && SameName(address.substr(0, length), scheme)) at = length;
  }
  if (at == 0) return false;
  const std::size_t hostStart = at;
  auto hostByte = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
  };
  while (at < address.size() && hostByte(address[at])) ++at;
  if (at == hostStart || address[hostStart] == '.' || address[hostStart] == '-') return false;
  if (at == address.size()) return true;
  if (address[at] != ':') return false;
  const std::string port = address.substr(at + 1);
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long number = std::strtol(port.c_str(), nullptr, 10);
  return number >= 1 && number <= 65535;
}

// A site address as the pages use it: without trailing "/"; empty or missing
// keeps the built-in address, and so does one that is no web address of a site.
std::string ReadSiteAddress(ConverterWindow& window, const std::string& path, const IniFile& ini, const char* key,
                            const char* builtIn) {
  std::string address = Trim(ini.ReadString(kSection, key, ""));
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (address.empty()) return builtIn;
  if (!IsSiteAddress(address)) {
    window.ShowMessage("Warning: " + path + ": " + key +
                       " is not an http:// or https:// address of a site (a host and an optional port): " +
                       builtIn + " is used");
    return builtIn;
  }
  return address;
}

// The first byte of a value that an INI line cannot hold (below 32, or 127), or npos.
std::size_t ControlByteAt(const std::string& value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte < 32 || byte == 127) return i;
  }
  return std::string::npos;
}

}  // namespace

void LoadSettings(const std::string& path, ConverterWindow& window) {
  IniFile ini;
  switch (ini.Load(path)) {
    case IniFile::LoadResult::NotRegular:
      window.ShowMessage("Warning: " + path +
                         ": the settings file is not a regular file: the defaults are used and it is left as it is");
      break;
    case IniFile::LoadResult::TooLarge:
      window.ShowMessage("Warning: " + path +
                         ": the settings file is over 1 MB: the defaults are used and it is left as it is");
      break;
    default: break;
  }
  window.SetSourceName(ini.ReadString(kSection, "MSTFile", "zrv.mst"));
  window.SetDestName(ini.ReadString(kSection, "Dest", "zrv\\zrv.txt"));
  window.SetFormatIndex(ini.ReadInteger(kSection, "Format", 1));
  window.SetApocrypha(ini.ReadBool(kSection, "Apocrypha", false));
  window.SetZRVDraft(ini.ReadBool(kSection, "ZRVDraft", true));
  window.Sites.Home = ReadSiteAddress(window, path, ini, "HomeSiteAddress", HomeSiteAddress);
  window.Sites.TypoReport = ReadSiteAddress(window, path, ini, "TypoReportAddress", TypoReportAddress);
}

void SaveSettings(const std::string& path, const ConverterWindow& window) {
  const std::pair<const char*, std::string> names[] = {{"source", window.SourceName()},
                                                       {"destination", window.DestName()}};
  for (const auto& [what, value] : names) {
    const std::size_t at = ControlByteAt(value);
    if (at == std::string::npos) continue;
    char byte[8];
    std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<unsigned char>(value[at]));
    throw IoError(PlatformPath(path), std::string("the ") + what + " name holds a control character (" +
                                          byte + "), which the file cannot keep");
  }
  IniFile ini;
  const IniFile::LoadResult loaded = ini.Load(path);
  if (loaded == IniFile::LoadResult::NotRegular || loaded == IniFile::LoadResult::TooLarge) return;
  ini.WriteString(kSection, "MSTFile", window.SourceName());
  ini.WriteString(kSection, "Dest", window.DestName());
  ini.WriteInteger(kSection, "Format", window.FormatIndex());
  ini.WriteBool(kSection, "Apocrypha", window.Apocrypha());
  ini.WriteBool(kSection, "ZRVDraft", window.ZRVDraft());
  ini.Save(path);
}

}  // namespace mst
