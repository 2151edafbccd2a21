// The host's progress callback, the cancel flag and the merged count: the library-wide
// state of the transfer exports.
#ifndef DRIVER_PROGRESS_H
#define DRIVER_PROGRESS_H

#include "qvrxfrt2.h"

constexpr int PROGRESS_STEP = 10;         // a record-writing step of a client is done
constexpr int PROGRESS_TRANSFERRED = 11;  // text "%d %s": account number and name
constexpr int PROGRESS_SKIPPED = 12;      // loaded, not transferred; text ""
constexpr unsigned PROGRESS_TEXT_SIZE = 300;  // bytes of a progress text, its end included

// Reports code and text to the host (when a callback is set), text cut to
// PROGRESS_TEXT_SIZE - 1 characters; the cancel flag becomes whether the callback
// answered -1.
void ReportProgress(int code, const char* text);
bool CancelRequested();
// A new run starts uncancelled.
void ClearCancel();
void CountMerged();

#endif  // DRIVER_PROGRESS_H
