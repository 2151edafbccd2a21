// Accum: the host's growable byte buffer, in which keyword records are assembled.
// Owns its bytes; the destructor frees them.
#ifndef QVRFLAT_ACCUM_H
#define QVRFLAT_ACCUM_H

class Accum {
 public:
  // initialSize bytes are reserved at once; the buffer grows by at least growth bytes.
  Accum(unsigned initialSize, unsigned growth);
  ~Accum();
  Accum(const Accum&) = delete;
  Accum& operator=(const Accum&) = delete;

  // Appends n bytes; false when memory runs out (the buffer is then unchanged).
  bool AddData(const void* data, unsigned n);

  unsigned char* m_pData;  // the bytes (null until the first allocation succeeds)
  unsigned m_nLen;         // bytes in use
  unsigned m_nSize;        // bytes allocated
  unsigned m_nGrowth;      // minimum growth step in bytes
};

#endif  // QVRFLAT_ACCUM_H
