// The loader: opens the extraction file, selects the converter from its header and
// reads one client block at a time into CltBuff and CltFieldIdx.
#ifndef EXTRACT_LOADER_H
#define EXTRACT_LOADER_H

#include <cstdint>
#include <cstdio>

class XferProg;

constexpr unsigned CLTBUFF_SIZE = 60000;          // bytes of the client text buffer
constexpr unsigned CLT_FIELD_IDX_SIZE = 120000;   // entries of the field index
constexpr unsigned LINE_BUFF_SIZE = 256;          // bytes of the line buffer
constexpr unsigned MAX_LINE_CHARS = 255;          // characters of a line that are kept

// Conversion type codes returned by GetConversionType.
constexpr int CONV_TP2 = 1;
constexpr int CONV_CT2 = 5;
constexpr int CONV_PF2 = 7;

// XferLdr's result, and Xfer_T2's, when the header's version tag is not the converter's.
constexpr int XFERLDR_VERSION_MISMATCH = 4;

// Opens the file and creates the converter. Returns 0 when ready,
// XFERLDR_VERSION_MISMATCH when the version tag does not match (the file stays open until
// ReleaseLoader). A missing file, a missing or unknown header or a failed allocation ends
// the process with status 1.
int XferLdr(const char* path);
// Loads the next client block; returns its number of data lines, 0 at the end of the file.
int LoadClient();
// Closes the file, frees the buffers and destroys the converter; safe to call twice.
void ReleaseLoader();
// Creates the converter for the first three characters of typeText (case ignored);
// returns 1, 5 or 7, or 0 (and creates nothing) for another type.
int SelectConverter(const char* typeText);
// Reads one line (at most max bytes) into buffer; null at the end of the file.
char* ReadLine(char* buffer, int max, FILE* stream);
// 1 for TP2, 5 for CT2, 7 for PF2; 0 before a converter was selected.
int GetConversionType();
// The converter of this transfer, or null.
XferProg* CurrentConverter();

// Text of data line `position` (1-based) of the current client: the stored line, or
// the empty text at offset 0 of CltBuff when the block has no such line. Writable (field
// access writes cleaned texts back). Null when no client buffer exists.
char* ClientLineText(unsigned position);
// Length of ClientLineText(position), as the loader keeps it (0 for a position without
// a line).
unsigned ClientLineLength(unsigned position);
// Bytes CltBuff holds past CLTBUFF_SIZE, never part of a line: a text stored anywhere in
// it can be read as a whole run of this many bytes.
constexpr unsigned CLTBUFF_SLACK = 32;
// ClientLineText of the line that carries field fieldNum in the converter's sequence;
// null when there is no converter, no client buffer or the format does not carry the field.
// *length is the length of its text, kept by the loader and to be updated by whoever
// shortens the text in place; null for the empty text at offset 0 (no line, nothing to
// shorten).
char* FieldLineAndLength(unsigned fieldNum, uint8_t** length);
// Data lines of the current client, and its position in the file (1 for the first).
unsigned ClientLineCount();
unsigned ClientOrdinal();
// Line number in the extraction file (the header is line 1) of the current client's data
// line `position` (1-based), marker lines counted.
unsigned ClientFileLine(unsigned position);

#endif  // EXTRACT_LOADER_H
