/* qvrxfrt2: public interface for hosts. Transfers corporate (T2) clients from an
 * extraction file into the host's client database, and forwards AFR/NOA requests.
 *
 * How a host uses it (docs/embedding.md has the whole sequence and a C example):
 * open the client database through the host's database library (QvHost_Open in
 * qvhost.h), set the progress callback, call Xfer_T2, end each client in the callback
 * (QvHost_EndClient on codes 11 and 12), close the database.
 *
 * Threads. The library starts no thread and takes no lock. Every export runs on the
 * caller's thread; all its state is library-wide and unguarded, so the host calls it
 * from one thread at a time, one transfer at a time. The progress callback runs on the
 * caller's thread inside Xfer_T2; it may call QvHost_EndClient and the other exports,
 * but not Xfer_T2: a transfer cannot run inside another.
 *
 * State that persists between calls, for as long as the library stays loaded (there is
 * no call that resets it): the progress and note callbacks and their contexts until set
 * again; the number of clients transferred (XferT2_GetNumberMerged); the next account
 * number to hand out, which a later Xfer_T2 only raises to its firstAccount, never
 * lowers; the last creation stamp given to a client, so stamps keep rising across runs.
 * A cancel ends only the run it was given in: the next Xfer_T2 starts uncancelled.
 *
 * Files. Xfer_T2 reads the extraction file, section 1 of the keyword file and, when it
 * exists, the checkpoint file "CHKPT" in the current directory (one known client a line:
 * account number, stamp, key). It writes nothing itself: every record goes through the
 * host's database library.
 *
 * The log. Diagnostics are single lines printed with printf to the process's standard
 * output (C stdio, so buffered as stdout is), with no levels; lines about a keyword
 * record start with "ERROR". A host that keeps its standard output for something else
 * redirects it around Xfer_T2. The version-mismatch message box goes through the
 * platform layer, whose stand-in writes it as a line on standard error.
 *
 * Conditions that end the process. A few conditions make Xfer_T2 write one log line,
 * flush standard output and call exit(1), which runs the process's atexit handlers and
 * static destructors; the client being written when it happens is not ended, and the
 * database rolls it back. Hosts that must survive them run the transfer in a child
 * process. Each ends with exit status 1:
 *   "Couldn't open file <path>"                 the extraction file cannot be opened
 *   "No header at top of input file to indicate conversion type"
 *                                               its first line is not "#{" or "#[" and a type
 *   "Unknown conversion type ><rest of header><"  the type is not TP2, CT2 or PF2
 *   "malloc failure in XferLdr", "malloc failure in InitFieldSequence",
 *   "m_pM_rec NULL in InitFixedRec", "Malloc error in XferRelParty",
 *   "Malloc error in JurFields", "Malloc err",
 *   "Error in allocing KeyWord table in TableMgr::TableMgr",
 *   "Error in allocing ObjMgr objects in TableMgr::TableMgr",
 *   "Malloc error in <pool>::GetNewObj <name> Pagenumber=<n>",
 *   "Malloc error in StringObjMgr::GetNewString"
 *                                               memory ran out
 *   "Max pages of <n> exceeded in <name> object"  one client holds more values of a kind than
 *                                               the keyword value store's pools can take
 *   "XP Failure in LoadClient"                  a client read with no file open (Xfer_T2
 *                                               opens the file first, so never through it)
 * No other export ends the process. */
#ifndef QVRXFRT2_H
#define QVRXFRT2_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Progress callback. context is the pointer given to XferT2_SetCallBack. code and text:
 *   10  after each of the two record-writing steps of a transferred client; text ""
 *   11  a client was transferred; text "%d %s": its account number and its name
 *   12  a client was loaded and not transferred (no name, no year-end date, a year
 *       outside 1900 to 9999 or ending in 81 to 97, or its records could not be made);
 *       text ""
 * Each client read gets exactly one 11 or 12, in the file's order, except as below.
 * text is the library's own copy, at most 299 characters and writable; it is valid
 * only during the call. Returning -1 cancels: the run ends after the current client
 * and Xfer_T2 returns 0. A -1 on a code-10 report lets the client finish its writing
 * and skips its code-11 report. Any other result continues. */
typedef int (*XferT2CallBack)(void* context, int code, char* text);

/* Runs a whole transfer, inside the call.
 *   extractionPath   the extraction file (a header line "#{TP2 V2024" and one block of
 *                    lines per client, each ended by a line of "#####")
 *   keywordFilePath  the host's keyword file; a file that cannot be read gives no
 *                    keyword definitions, and clients are then written with records
 *                    the host cannot read: check it before the call
 *   firstAccount     the lowest account number to hand out to a new client; clients
 *                    known from the checkpoint file keep theirs. The library does not
 *                    look into the database for numbers in use: pass one above the
 *                    highest account there.
 *   unused1, unused4 to unused10: not used by the transfer; pass 0 or "".
 * Returns 0 when the run ended (every client read, or after a cancel); 3 when no
 * client database is open (the host's database library has made no database object):
 * one log line "No client database is open: nothing transferred", nothing read; 4 when
 * the extraction file was made for another version (its header's version tag differs):
 * the message box "ERROR! Conversion extraction utility version does not match Qvora."
 * and no client read. The conditions listed above end the process instead. */
int Xfer_T2(int unused1, const char* extractionPath, char* keywordFilePath,
            const char* unused4, const char* unused5, char unused6, int unused7,
            int unused8, int unused9, char unused10, long firstAccount);

/* Number of runs of five or more '#' in the file (its client separators); 0 when the
 * file cannot be opened or extractionPath is null. Reads the file only. */
int XferT2_GetClientCount(const char* extractionPath);

/* Clients transferred (code 11) since the library was loaded, over every run. */
int XferT2_GetNumberMerged(void);

/* type 1: the progress callback and the context passed back to it (a null callback
 * turns reporting off); type 2: a second callback that is stored and never called
 * (context not stored). Returns 0, or -1 for any other type (nothing stored). The
 * setting stays until changed, across runs. */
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

/* The library's version, "major.minor.patch" (the major number is the shared
 * library's SONAME number); a static text, never null. */
const char* XferT2_GetVersion(void);

/* AFR and NOA keyword generation: each forwards one request to the host's import
 * library (qvrufx) for a corporate return: number (cut to 16 bits) and code (passed
 * as code + 1) go into its tax context; text1, text2, out and outLength go through
 * unchanged, and the import library's result is returned. AFR requests use the
 * section "[AFRT2]", NOA keywords "[NOAT2]".
 * XferT2_GenerateAFRKeywords, XferT2_GetRawXMLValue and XferT2_GenerateNOAKeywords
 * return false without calling it when text1 or text2 is not a readable string or out
 * or outLength is null. XferT2_GenerateNOA reads out as an input text and does not use
 * outLength; it returns false when text1, text2 or out is not a readable string.
 * The two NOA calls initialise COM on the caller's thread around the request. */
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
