// Accum: a byte buffer that grows by at least its growth step (and by half its size
// when that is more, so long records are not copied over and over).
#include "qvrflat/accum.h"

#include <climits>
#include <cstdlib>
#include <cstring>

Accum::Accum(unsigned initialSize, unsigned growth)
    : m_pData(initialSize > 0 ? static_cast<unsigned char*>(std::malloc(initialSize)) : nullptr),
      m_nLen(0),
      m_nSize(m_pData != nullptr ? initialSize : 0),
      m_nGrowth(growth > 0 ? growth : 1) {}

Accum::~Accum() { std::free(m_pData); }

bool Accum::AddData(const void* data, unsigned n) {
  if (n == 0) return true;
  if (data == nullptr || n > UINT_MAX - m_nLen) return false;
  const unsigned char* from = static_cast<const unsigned char*>(data);
  if (m_nLen + n > m_nSize) {
    // Bytes of this very buffer move with it, so remember where they were.
    bool own = m_pData != nullptr && from >= m_pData && from < m_pData + m_nLen;
    size_t ownOffset = own ? static_cast<size_t>(from - m_pData) : 0;
    unsigned step = m_nSize / 2 > m_nGrowth ? m_nSize / 2 : m_nGrowth;
    unsigned size = m_nSize > UINT_MAX - step ? UINT_MAX : m_nSize + step;
    if (size < m_nLen + n) size = m_nLen + n;
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(m_pData, size));
    if (grown == nullptr) return false;
    m_pData = grown;
    m_nSize = size;
    if (own) from = m_pData + ownOffset;
  }
  std::memmove(m_pData + m_nLen, from, n);
  m_nLen += n;
  return true;
}
