// Member records: an owned copy of the record's bytes and whether it changed since it
// was read from or stored to the database.
#include <cstdlib>
#include <cstring>

#include "qvrflat/qvrflat.h"

CMemRec::~CMemRec() { std::free(m_pData); }

CMemRecPerm::~CMemRecPerm() = default;

bool CMemRec::ReadData(void* buffer, unsigned capacity, unsigned* length, int) {
  if (length == nullptr) return false;
  *length = m_nLength;
  unsigned n = m_nLength < capacity ? m_nLength : capacity;
  if (n > 0) {
    if (buffer == nullptr) return false;
    std::memcpy(buffer, m_pData, n);
  }
  return m_nLength <= capacity;
}

bool CMemRec::WriteData(const void* buffer, unsigned length, int) {
  if (!Replace(buffer, length)) return false;
  m_bDirty = true;
  return true;
}

bool CMemRec::Replace(const void* buffer, unsigned length) {
  if (length > 0 && buffer == nullptr) return false;
  if (length > m_nCapacity) {
    // A fresh block rather than realloc: buffer may point into the bytes held now.
    unsigned char* grown = static_cast<unsigned char*>(std::malloc(length));
    if (grown == nullptr) return false;
    std::memcpy(grown, buffer, length);
    std::free(m_pData);
    m_pData = grown;
    m_nCapacity = length;
  } else if (length > 0) {
    std::memmove(m_pData, buffer, length);
  }
  m_nLength = length;
  return true;
}

void CMemRec::ShrinkToFit() {
  if (m_nCapacity == m_nLength) return;
  if (m_nLength == 0) {
    std::free(m_pData);
    m_pData = nullptr;
    m_nCapacity = 0;
    return;
  }
  unsigned char* smaller = static_cast<unsigned char*>(std::realloc(m_pData, m_nLength));
  if (smaller == nullptr) return;  // keeping the larger block loses nothing
  m_pData = smaller;
  m_nCapacity = m_nLength;
}
