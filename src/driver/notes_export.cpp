// The note callback of the host: XferT2_SetNoteCallBack and the delivery of a client's
// review notes before its progress report.
#include "driver/notes_export.h"

#include "extract/notes.h"
#include "qvrxfrt2.h"

namespace {
XferT2NoteCallBack g_pNoteCallback = nullptr;  // null: no notes are gathered
void* g_pNoteContext = nullptr;                // first argument of the note callback
}  // namespace

static_assert(XFERT2_NOTE_UNREAD == NOTE_UNREAD && XFERT2_NOTE_NUMBER == NOTE_NUMBER &&
                  XFERT2_NOTE_CUT == NOTE_CUT && XFERT2_NOTE_DATE == NOTE_DATE &&
                  XFERT2_NOTE_DROPPED == NOTE_DROPPED && XFERT2_NOTE_TEXT_MAX == NOTE_TEXT_MAX,
              "the header's note numbers are the library's");

namespace {
void ToHost(void*, const Note& n) {
  XferT2Note note{n.kind, n.fieldNum, n.line, n.value, n.text};
  g_pNoteCallback(g_pNoteContext, &note);
}
}  // namespace

void DeliverClientNotes(bool stepsRan) {
  if (g_pNoteCallback != nullptr) VisitClientNotes(stepsRan, ToHost, nullptr);
}

extern "C" int XferT2_SetNoteCallBack(void* context, XferT2NoteCallBack callback) {
  g_pNoteCallback = callback;
  g_pNoteContext = callback != nullptr ? context : nullptr;
  SetNotesOn(callback != nullptr);
  return 0;
}
