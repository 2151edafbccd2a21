/* qvrxfrt2: public interface for hosts. Transfers corporate (T2) clients from an
 * extraction file into the host's client database, and forwards AFR/NOA requests. */
#ifndef QVRXFRT2_H
#define QVRXFRT2_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Progress callback: code 10 after each record-writing step of a transferred client
 * (text ""), 11 when a client was transferred (text "%d %s": account number and name),
 * 12 when a client was loaded and not transferred (text ""). Returning -1 cancels the
 * run after the current client; any other result continues. Runs on the caller's
 * thread inside Xfer_T2. */
typedef int (*XferT2CallBack)(void* context, int code, char* text);

/* Runs a whole transfer. Only extractionPath, keywordFilePath and firstAccount (the
 * lowest account number handed out) are used; the other arguments are ignored.
 * Returns 0 when the run ended (also after a cancel), 4 when the extraction file's
 * version does not match (after a message box). A missing file, a missing or unknown
 * header or a failed allocation ends the process with exit status 1 after a log line. */
int Xfer_T2(int unused1, const char* extractionPath, char* keywordFilePath,
            const char* unused4, const char* unused5, char unused6, int unused7,
            int unused8, int unused9, char unused10, long firstAccount);

/* Number of runs of five or more '#' in the file (its client separators); 0 when the
 * file cannot be opened. */
int XferT2_GetClientCount(const char* extractionPath);

/* Clients transferred since the library was loaded. */
int XferT2_GetNumberMerged(void);

/* type 1: progress callback and its context (null turns reporting off); type 2: a
 * second callback that is stored and never called. Returns 0, or -1 for any other
 * type (nothing stored). */
int XferT2_SetCallBack(int type, void* context, XferT2CallBack callback);

/* Review notes: what of a client did not come across exactly. With a note callback set,
 * Xfer_T2 calls it on the caller's thread with each note of a client, one at a time in
 * the order of their lines, just before that client's progress report 11 or 12 (a client
 * whose code-11 report a cancel skips gives no notes). Kinds:
 *   1 XFERT2_NOTE_UNREAD   a field whose line held data that the transfer did not read
 *                          (only for a transferred client); text: the field's text
 *   2 XFERT2_NOTE_NUMBER   a number beyond the signed 32-bit range; text: as read,
 *                          value: the number stored instead (2147483647 or -2147483648)
 *   3 XFERT2_NOTE_CUT      a text cut to its field's or record's size (a line over 255
 *                          characters, a field text over 80, a name over 60); text: as
 *                          read (at most 255 characters), value: the length it had
 *   4 XFERT2_NOTE_DATE     a date whose day or month cannot be a calendar date; text: it
 *   5 XFERT2_NOTE_DROPPED  a line dropped after its client block ended early (too many
 *                          lines, or a full buffer); text: the line, fieldNum: the field its
 *                          place would have carried, 0 past the format's fields
 * fieldNum is the internal field number (0 when the line carries none), lineNumber the
 * line of the extraction file (the header is line 1; 0 for a field without a line), text
 * single-byte and at most XFERT2_NOTE_TEXT_MAX characters. The note and its text are
 * valid during the call only. */
#define XFERT2_NOTE_UNREAD 1
#define XFERT2_NOTE_NUMBER 2
#define XFERT2_NOTE_CUT 3
#define XFERT2_NOTE_DATE 4
#define XFERT2_NOTE_DROPPED 5
#define XFERT2_NOTE_TEXT_MAX 255

typedef struct XferT2Note {
  int kind;          /* XFERT2_NOTE_UNREAD .. XFERT2_NOTE_DROPPED */
  int fieldNum;      /* internal field number, 0 when none */
  int lineNumber;    /* line of the extraction file, from 1; 0 when none */
  int value;         /* NUMBER: the number stored; CUT: the length the text had; else 0 */
  const char* text;  /* zero-terminated, at most XFERT2_NOTE_TEXT_MAX characters */
} XferT2Note;

typedef void (*XferT2NoteCallBack)(void* context, const XferT2Note* note);

/* Sets the note callback and its context for the following Xfer_T2 calls; null turns
 * notes off. Without one the library gathers nothing; with one or without, the records
 * written and the log are the same. Returns 0. */
int XferT2_SetNoteCallBack(void* context, XferT2NoteCallBack callback);

/* AFR and NOA keyword generation: forward to the host's import library. Each returns
 * false without calling it when an argument check fails. */
bool XferT2_GenerateAFRKeywords(const char* text1, int number, char code,
                                const char* text2, char* out, int* outLength);
bool XferT2_GetRawXMLValue(const char* text1, int number, char code,
                           const char* text2, char* out, int* outLength);
bool XferT2_GenerateNOAKeywords(const char* text1, int number, char code,
                                const char* text2, char* out, int* outLength);
bool XferT2_GenerateNOA(const char* text1, int number, char code,
                        const char* text2, char* out, int* outLength);

#ifdef __cplusplus
}
#endif

#endif /* QVRXFRT2_H */
