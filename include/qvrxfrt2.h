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
