/* The C exports called from a C program through the shared library: the header
 * compiles as C and the entry points link and answer as documented. */
#include <stdio.h>

#include "qvrxfrt2.h"

static int g_failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++g_failures;
  }
}

static int IgnoreProgress(void* context, int code, char* text) {
  (void)context;
  (void)code;
  (void)text;
  return 0;
}

int main(void) {
  char out[16] = "";
  int outLength = (int)sizeof out;

  Check(XferT2_SetCallBack(3, NULL, IgnoreProgress) == -1, "SetCallBack type 3 gives -1");
  Check(XferT2_SetCallBack(1, NULL, IgnoreProgress) == 0, "SetCallBack type 1 gives 0");
  Check(XferT2_SetCallBack(1, NULL, NULL) == 0, "SetCallBack type 1 with null gives 0");
  Check(XferT2_GetNumberMerged() == 0, "GetNumberMerged is 0 before any transfer");
  Check(XferT2_GetClientCount("no-such-extraction-file.txt") == 0,
        "GetClientCount of a missing file is 0");
  Check(!XferT2_GenerateAFRKeywords(NULL, 1, 'A', "text", out, &outLength),
        "GenerateAFRKeywords with a null text is false");

  if (g_failures == 0) printf("c api ok\n");
  return g_failures == 0 ? 0 : 1;
}
