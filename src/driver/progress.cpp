// The host's callbacks and the counters the transfer exports keep while the library
// stays loaded.
#include "driver/progress.h"

#include <cstring>

namespace {
XferT2CallBack g_pCallback = nullptr;   // progress callback (type 1), null: no reporting
void* g_pContext = nullptr;             // first argument of the progress callback
XferT2CallBack g_pCallback2 = nullptr;  // second callback (type 2): stored, never called
bool g_bCancel = false;                 // the host asked to stop
int g_nMerged = 0;                      // clients transferred since the library was loaded
}  // namespace

void ReportProgress(int code, const char* text) {
  if (g_pCallback == nullptr) return;
  // The callback receives a writable copy, so the host cannot write into our texts.
  char copy[PROGRESS_TEXT_SIZE];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  g_bCancel = g_pCallback(g_pContext, code, copy) == -1;
}

bool CancelRequested() { return g_bCancel; }

void ClearCancel() { g_bCancel = false; }

void CountMerged() { ++g_nMerged; }

extern "C" int XferT2_GetNumberMerged(void) { return g_nMerged; }

extern "C" int XferT2_SetCallBack(int type, void* context, XferT2CallBack callback) {
  if (type == 1) {
    g_pCallback = callback;
    g_pContext = context;
    return 0;
  }
  if (type == 2) {
    g_pCallback2 = callback;
    return 0;
  }
  return -1;
}
