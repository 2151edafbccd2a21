// RecordBuf: the serializer's own growable byte buffer. Entries are written straight into
// its room and taken in by moving its end, so a record is built without a call per entry.
#ifndef RECORD_RECORD_BUF_H
#define RECORD_RECORD_BUF_H

#include <cstdlib>
#include <cstring>

class RecordBuf {
 public:
  // initialSize bytes are asked for at once (none when that fails: Reserve asks again).
  explicit RecordBuf(unsigned initialSize)
      : m_pData(static_cast<unsigned char*>(std::malloc(initialSize))),
        m_nSize(m_pData != nullptr ? initialSize : 0) {}
  ~RecordBuf() { std::free(m_pData); }
  RecordBuf(const RecordBuf&) = delete;
  RecordBuf& operator=(const RecordBuf&) = delete;

  // Room for n more bytes after the end; false when memory runs out (nothing changes).
  bool Reserve(unsigned n) { return m_nSize - m_nLen >= n || Grow(n); }
  // Where the next bytes go: within the room Reserve made.
  unsigned char* End() { return m_pData + m_nLen; }
  // The bytes up to end (within the room Reserve made) become part of the buffer.
  void TakeUpTo(const unsigned char* end) { m_nLen = static_cast<unsigned>(end - m_pData); }
  bool Append(const void* data, unsigned n) {
    if (!Reserve(n)) return false;
    if (n > 0) std::memcpy(m_pData + m_nLen, data, n);
    m_nLen += n;
    return true;
  }
  void Clear() { m_nLen = 0; }
  // Back to the first length bytes (length <= Length()).
  void Truncate(unsigned length) { m_nLen = length; }
  unsigned char* At(unsigned offset) { return m_pData + offset; }

  const unsigned char* Data() const { return m_pData; }
  unsigned Length() const { return m_nLen; }

 private:
  // Grows by at least half its size, so a long record is not copied over and over.
  bool Grow(unsigned n) {
    unsigned size = m_nSize + (m_nSize / 2 > n ? m_nSize / 2 : n);
    if (size < m_nSize) return false;  // past 4 GiB
    auto* grown = static_cast<unsigned char*>(std::realloc(m_pData, size));
    if (grown == nullptr) return false;
    m_pData = grown;
    m_nSize = size;
    return true;
  }

  unsigned char* m_pData;
  unsigned m_nLen = 0;  // bytes in use
  unsigned m_nSize;     // bytes allocated
};

#endif  // RECORD_RECORD_BUF_H
