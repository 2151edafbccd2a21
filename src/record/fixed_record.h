// The fixed client record m_pM_rec: the permanent record's 150-byte header, followed by
// the identification keyword record, built in one library-wide 16150-byte buffer.
// Bytes: 0 account | 4 blanks | 8 name[60] | 68 year end | 72 0 | 76 stamp | 80 u16 3525 |
//        82 blanks | 93 byte 3 | 94 blanks | 107 language | 108 '1' | 109 blanks | 112 0 |
//        116 time | 120 1 | 124 blanks | 132 0 | 133 blanks | 150 keyword record
#ifndef RECORD_FIXED_RECORD_H
#define RECORD_FIXED_RECORD_H

#include <cstdint>

constexpr unsigned FIXED_REC_SIZE = 16150;    // bytes of m_pM_rec
constexpr unsigned FIXED_HEADER_SIZE = 150;   // permanent record header
constexpr unsigned RECORD_FORMAT = 3525;      // record format number of every header

// Offsets of the header's fields; numbers are 32-bit unless noted. The host gives the
// fields that always hold the same value no meaning it shares: they are named reserved by
// their offsets, the way the host's QvDbRec_t names its own, with their values below.
namespace fixed_rec {
constexpr unsigned ACCOUNT = 0;          // account number
constexpr unsigned NAME = 8;             // corporation name, padded with blanks
constexpr unsigned NAME_SIZE = 60;       // characters of NAME
constexpr unsigned YEAR_END = 68;        // month * 100 + day of the year end; 0 without one
constexpr unsigned RESERVED_72 = 72;     // 0
constexpr unsigned STAMP = 76;           // the client's creation stamp
constexpr unsigned FORMAT = 80;          // 16 bits: RECORD_FORMAT
constexpr unsigned RESERVED_93 = 93;     // one byte: RESERVED_93_VALUE
constexpr unsigned LANGUAGE = 107;       // the character '1' or '2'; LANGUAGE_DEFAULT after a reset
constexpr unsigned RESERVED_108 = 108;   // one character: RESERVED_108_VALUE
constexpr unsigned RESERVED_112 = 112;   // 0
constexpr unsigned TRANSFER_TIME = 116;  // time of the transfer, seconds since 1970
constexpr unsigned RESERVED_120 = 120;   // RESERVED_120_VALUE
constexpr unsigned RESERVED_132 = 132;   // one byte: 0
constexpr unsigned KEYWORD_RECORD = 150; // the identification keyword record

constexpr unsigned char RESERVED_93_VALUE = 3;
constexpr char RESERVED_108_VALUE = '1';
constexpr uint32_t RESERVED_120_VALUE = 1;
constexpr char LANGUAGE_DEFAULT = '1';   // until SetFixedLanguage sets '2'
}  // namespace fixed_rec

// Makes the record the setters write into (null: none; InitFixedRec then ends the process).
void SetFixedRecord(unsigned char* record);
unsigned char* FixedRecord();

// New stamp, then the header blanked and its constant values set; the rest cleared (a
// record just made current whole, later only the bytes SetFixedKeywordRecord wrote).
// Without a record: logs "m_pM_rec NULL in InitFixedRec" and ends the process (status 1).
void InitFixedRec();
// Up to 60 characters of the name, padded with blanks, at offset 8.
void SetFixedName(const char* name);
// For DD-MM-YYYY: month * 100 + day at offset 68 (each read as a 32-bit long, held to
// its range; the result cut to 32 bits).
void SetFixedYearEnd(const char* date);
// '2' when the code's first byte is '2', 'F', 'f' or the byte 2; else '1'.
void SetFixedLanguage(const char* code);
// The identification keyword record after the header, as much of its n bytes as fits.
// The one writer past the header: InitFixedRec clears only as far as it wrote.
void SetFixedKeywordRecord(const unsigned char* bytes, unsigned long n);

// The stamp becomes the current time, or the last stamp plus 1 when that is not earlier:
// stamps strictly increase within a process.
void NewStamp();
int GetStamp();

#endif  // RECORD_FIXED_RECORD_H
