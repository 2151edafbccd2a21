// Windows-1252 to UTF-8: 0x80-0x9F through the code page's table, every other byte is
// the Latin-1 character of the same number.
#include "cp1252_text.h"

#include <cstdio>

namespace xfert2 {

namespace {

// Code points of 0x80-0x9F; 0 where the code page defines no character.
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

constexpr unsigned kReplacement = 0xFFFD;

void AppendUtf8(unsigned cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | cp >> 6);
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | cp >> 12);
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends one byte in display form: escaped when it is a control byte or undefined.
void AppendShown(unsigned char c, std::string* out) {
  unsigned cp = Cp1252CodePoint(c);
  if (c < 0x20 || c == 0x7F || cp == 0) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    *out += hex;
  } else {
    AppendUtf8(cp, out);
  }
}

}  // namespace

unsigned Cp1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    unsigned cp = Cp1252CodePoint(c);
    AppendUtf8(cp == 0 && c != 0 ? kReplacement : cp, &out);
  }
  return out;
}

std::string QuotedText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);  // most names: shown as they are, one byte each
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      AppendShown(c, &out);
    }
  }
  out += '"';
  return out;
}

std::string DisplayText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) AppendShown(c, &out);
  return out;
}

std::string SpreadsheetSafe(const std::string& cell) {
  if (cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos) return cell;
  return "'" + cell;
}

size_t Utf8Width(const std::string& utf8) {
  size_t width = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace xfert2
