// Stand-in for the host's keyword-file library: SysFileIn reads the sections of one set
// of a keyword file (container layout in kwfile_format.h).
#ifndef QVRKW_QVRKW_H
#define QVRKW_QVRKW_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "qvrkw/kwfile_format.h"

class SysFileIn {
 public:
  SysFileIn();
  ~SysFileIn();  // closes the file
  SysFileIn(const SysFileIn&) = delete;
  SysFileIn& operator=(const SysFileIn&) = delete;

  // Opens the keyword file and finds the set named section ("T1KW"); the other three
  // arguments are accepted and ignored. False when the file is missing, its magic is
  // wrong, its directory or any section runs past the end of the file, or the set is
  // absent; every later OpenSectionRead and Read then fails. A second Init forgets the
  // first file.
  bool Init(const char* path, const char* section, long, long, int);
  // Positions at the start of section n of the set (the first directory entry with that
  // number); false when there is no such section, and reads then fail until a section
  // is opened.
  bool OpenSectionRead(unsigned n);
  // Copies the next n bytes of the open section and moves past them. False when fewer
  // than n remain (nothing copied, position kept) or the file can no longer be read
  // (the section is then closed).
  bool Read(void* buffer, unsigned n);

 private:
  struct Section {
    uint32_t number;  // section number within the set
    uint32_t offset;  // first byte, from the start of the file
    uint32_t length;  // bytes
  };

  void Reset();

  FILE* m_pFile = nullptr;         // the open keyword file (null when Init failed)
  std::vector<Section> m_sections; // the set's sections in directory order
  uint64_t m_nPos = 0;             // next byte to read, from the start of the file
  uint64_t m_nEnd = 0;             // end of the open section
  bool m_bSectionOpen = false;     // OpenSectionRead succeeded
};

#endif  // QVRKW_QVRKW_H
