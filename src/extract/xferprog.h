// XferProg: the base of the three converters. Holds the field sequence of a format
// (field number to line position), its version tag and the per-client jurisdiction flags.
#ifndef EXTRACT_XFERPROG_H
#define EXTRACT_XFERPROG_H

#include <cstdint>

constexpr unsigned JUR_FLAG_COUNT = 20;    // entries 1 to 19 are used
constexpr unsigned VERSION_TAG_SIZE = 128;

class XferProg {
 public:
  XferProg();
  XferProg(const XferProg&) = delete;
  XferProg& operator=(const XferProg&) = delete;

  // Slot 1: adjusts a field's text after it was read; the base leaves it unchanged.
  virtual void ConvertField(int fieldNum, char* text);
  // Slot 2: runs after each client block is loaded; the base does nothing.
  virtual void PrepareClient();
  // Declared after the two operations so they keep slots 1 and 2. Virtual because the
  // loader destroys every converter through the base.
  virtual ~XferProg();
  // True only when ConvertField never changes fieldNum's text, so that a read can skip
  // work that depends on it; the base answers false (it cannot know what a derived
  // converter does). Declared after the destructor so the first slots keep their places.
  virtual bool KeepsFieldText(int fieldNum) const;

  // Builds the field sequence: entry fields[j] gets j + 1 (a repeated field keeps its
  // later position). Ends the process with status 1 when the allocation fails.
  void InitFieldSequence(const int* fields, unsigned count);
  // 1-based line position of fieldNum; 0 when absent or above the largest field.
  unsigned FieldPosition(unsigned fieldNum) const {
    if (fieldNum > m_maxFieldNum) return 0;
    if (m_pNarrowSeq != nullptr) return m_pNarrowSeq[fieldNum];
    if (m_pFieldSeq == nullptr) return 0;
    return static_cast<unsigned>(m_pFieldSeq[fieldNum]);
  }
  unsigned FieldCount() const { return m_nFields; }
  // The largest field number of the sequence (0 before it is built).
  unsigned MaxFieldNum() const { return m_maxFieldNum; }
  // Flag of jurisdiction jur for 1 to 19; 1 for 0 and for 20 and above.
  int IsJurisdictionFlagged(unsigned jur) const;
  // Sets the flag of jur for 1 to 19; other codes are ignored.
  void SetJurisdictionFlag(unsigned jur);
  void ClearJurisdictionFlags();
  const char* Version() const { return m_szVersion; }

 protected:
  int m_jurFlags[JUR_FLAG_COUNT];        // per-client jurisdiction flags
  // The sequence, owned: entry f = line position of field f, 0 if absent. Two bytes an
  // entry (m_pNarrowSeq) when every position fits, as in every format: every field read
  // looks its position up, and the smaller table keeps more of it in the cache. Only one
  // of the two is allocated.
  int* m_pFieldSeq;
  uint16_t* m_pNarrowSeq;
  unsigned m_nFields;                    // fields in the sequence = data lines per client block
  unsigned m_maxFieldNum;                // largest field number; m_pFieldSeq has this + 1 entries
  char m_szVersion[VERSION_TAG_SIZE];    // tag the header must carry ("V2024")
};

// The current converter's flags (the loader's converter); without a converter every
// jurisdiction reads as flagged and setting does nothing.
int IsJurisdictionFlagged(unsigned jur);
void SetJurisdictionFlag(unsigned jur);

#endif  // EXTRACT_XFERPROG_H
