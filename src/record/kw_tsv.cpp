// Reading and writing the tab-separated keyword definitions, and their section bytes.
#include "record/kw_tsv.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "record/kw_def_format.h"
#include "util/bytes.h"

// Converts keyword definitions between tab-separated text, a vector of KwDef and the binary
// section with its leading count. Parsing goes line by line: a line is split at its tabs, each
// field is checked against the range in kColumns, and the values are then narrowed into one entry.
// The first bad line empties the result. Text and section bytes are both built from the vector,
// which is the form everything passes through. Parser and formatter share the header string, so
// written text is accepted again.
const char kKeywordTsvHeader[] = "keyword\tgroup\tsubtype\ttype1\ttype2\tattr10\tstorage\tattr13";

namespace {

constexpr int TSV_COLUMNS = 8;
constexpr unsigned MAX_DEFINITIONS = 65535;  // the section's count is 16 bits

struct ColumnRange {
  const char* name;
  long min;
  long max;
};

// The columns in order with the range their entry field holds.
const ColumnRange kColumns[TSV_COLUMNS] = {
    {"keyword", 1, 32767},   {"group", 0, 32767},    {"subtype", 0, 65535},
    {"type1", -32768, 32767}, {"type2", -32768, 32767}, {"attr10", 0, 65535},
    {"storage", 0, 255},     {"attr13", 0, 255},
};

// strtol skips leading blanks and takes a sign, so "+7" passes, while "7x" leaves end at the x and
// is refused. The empty field needs its own test, because there end already points at the
// terminating NUL.
bool ParseNumber(const std::string& field, const ColumnRange& range, long* out, std::string* why) {
  const char* s = field.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (field.empty() || *end != 0 || errno == ERANGE) {
    *why = std::string(range.name) + " is not a number: \"" + field + "\"";
    return false;
  }
  if (v < range.min || v > range.max) {
    *why = std::string(range.name) + " " + field + " is outside " + std::to_string(range.min) +
           ".." + std::to_string(range.max);
    return false;
  }
  *out = v;
  return true;
}

// Gives one field more than the line has tabs: two adjacent tabs enclose an empty field, and a
// trailing tab adds an empty last one. Empty columns therefore keep their place and are refused
// later as numbers.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool ParseLine(const std::string& line, KwDef* def, std::string* why) {
  std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() != TSV_COLUMNS) {
    *why = "expected " + std::to_string(TSV_COLUMNS) + " tab-separated columns, found " +
           std::to_string(fields.size());
    return false;
  }
  long v[TSV_COLUMNS];
  for (int i = 0; i < TSV_COLUMNS; ++i)
    if (!ParseNumber(fields[i], kColumns[i], &v[i], why)) return false;
  // The casts lose nothing because kColumns bounds each value to its field's type. The indices
  // follow the order of kColumns, so both must change together.
  def->keyword = static_cast<int16_t>(v[0]);
  def->group = static_cast<int16_t>(v[1]);
  def->subtype = static_cast<uint16_t>(v[2]);
  def->type1 = static_cast<int16_t>(v[3]);
  def->type2 = static_cast<int16_t>(v[4]);
  def->attr10 = static_cast<uint16_t>(v[5]);
  def->storage = static_cast<uint8_t>(v[6]);
  def->attr13 = static_cast<uint8_t>(v[7]);
  return true;
}

}  // namespace

bool ParseKeywordTsv(const std::string& text, const std::string& fileName,
                     std::vector<KwDef>* defs, std::string* error) {
  defs->clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool sawHeader = false;
  // Holds lineNo by reference, so the message names the line being read at the time of the call.
  auto fail = [&](const std::string& why) {
    *error = fileName + ":" + std::to_string(lineNo) + ": " + why;
    defs->clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // getline removes only the newline; with CRLF line ends the '\r' left over would spoil the
    // header comparison and the last column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!sawHeader) {
      if (line != kKeywordTsvHeader) return fail(std::string("the first line must be the header \"") +
                                                 kKeywordTsvHeader + "\"");
      sawHeader = true;
      continue;
    }
    KwDef def{};
    std::string why;
    if (!ParseLine(line, &def, &why)) return fail(why);
    // Comparing with the last entry is enough, since those before it are smaller still: after 12,
    // both 12 and 7 are refused.
    if (!defs->empty() && def.keyword <= defs->back().keyword)
      return fail("keyword " + std::to_string(def.keyword) + " does not follow " +
                  std::to_string(defs->back().keyword) + " (keywords must ascend, each once)");
    if (defs->size() >= MAX_DEFINITIONS) return fail("more than 65535 definitions");
    defs->push_back(def);
  }
  if (!sawHeader) return fail("no header line");
  return true;
}

std::string FormatKeywordTsv(const std::vector<KwDef>& defs) {
  std::string out = std::string(kKeywordTsvHeader) + "\n";
  for (const KwDef& d : defs) {
    out += std::to_string(d.keyword) + "\t" + std::to_string(d.group) + "\t" +
           std::to_string(d.subtype) + "\t" + std::to_string(d.type1) + "\t" +
           std::to_string(d.type2) + "\t" + std::to_string(d.attr10) + "\t" +
           std::to_string(d.storage) + "\t" + std::to_string(d.attr13) + "\n";
  }
  return out;
}

std::string KeywordSectionBytes(const std::vector<KwDef>& defs) {
  // With a 2-byte count and 14-byte entries, three definitions take 2 + 3 * 14 = 44 bytes, and the
  // last entry starts at offset 30.
  std::string bytes(KWDEF_COUNT_SIZE + defs.size() * KWDEF_ENTRY_SIZE, '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes.data());
  PutU16(p, static_cast<uint16_t>(defs.size()));
  for (size_t i = 0; i < defs.size(); ++i)
    EncodeKwDef(defs[i], p + KWDEF_COUNT_SIZE + i * KWDEF_ENTRY_SIZE);
  return bytes;
}

bool DecodeKeywordSection(const std::string& bytes, std::vector<KwDef>* defs, std::string* error) {
  defs->clear();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < KWDEF_COUNT_SIZE) {
    *error = "section 1 is shorter than its count";
    return false;
  }
  unsigned count = GetU16(p);
  // Bytes beyond the counted entries are accepted and ignored; only a shortage is an error.
  if (bytes.size() < KWDEF_COUNT_SIZE + count * KWDEF_ENTRY_SIZE) {
    *error = "section 1 holds fewer than its " + std::to_string(count) + " entries";
    return false;
  }
  const unsigned char* end = p + bytes.size();
  KwDef def;
  for (unsigned i = 0; i < count; ++i) {
    if (!DecodeKwDef(p + KWDEF_COUNT_SIZE + i * KWDEF_ENTRY_SIZE, end, &def)) return false;
    defs->push_back(def);
  }
  return true;
}
