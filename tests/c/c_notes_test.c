/* The note callback's declarations used from C: the note structure, the kinds and the
 * export link and answer as documented. */
#include <stdio.h>

#include "qvrxfrt2.h"

static int g_notes = 0;

static void CountNote(void* context, const XferT2Note* note) {
  (void)context;
  if (note->kind >= XFERT2_NOTE_UNREAD && note->kind <= XFERT2_NOTE_DROPPED) ++g_notes;
}

int main(void) {
  int failures = 0;
  XferT2Note note = {XFERT2_NOTE_CUT, 2241, 12, 70, "a name"};
  CountNote(NULL, &note);
  if (XferT2_SetNoteCallBack(&failures, CountNote) != 0) ++failures;
  if (XferT2_SetNoteCallBack(NULL, NULL) != 0) ++failures;
  if (g_notes != 1 || XFERT2_NOTE_TEXT_MAX != 255) ++failures;
  if (failures == 0) printf("c notes ok\n");
  return failures == 0 ? 0 : 1;
}
