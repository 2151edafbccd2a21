/* transfer_host: the smallest host of qvrxfrt2. Opens a client database, sets the
 * progress callback, transfers one extraction file and prints what became of it.
 *   transfer_host EXTRACTION KEYWORDS DATABASE [FIRST_ACCOUNT]
 * Exit status 0 when the run ended and every client read was stored. */
#include <stdio.h>
#include <stdlib.h>

#include "qvhost.h"
#include "qvrxfrt2.h"

enum { CODE_STEP = 10, CODE_TRANSFERRED = 11, CODE_NOT_TRANSFERRED = 12, CANCEL = -1 };

struct Run {
  int transferred;     /* clients reported with code 11 */
  int notTransferred;  /* clients reported with code 12 */
  int storeFailed;     /* 1 when a client's writes could not be committed */
};

/* Called inside Xfer_T2, on this thread. Every client read ends with code 11 or 12:
 * that is where its writes, one transaction, are committed. */
static int OnProgress(void* context, int code, char* text) {
  struct Run* run = (struct Run*)context;
  if (code == CODE_STEP) return 0;
  if (QvHost_EndClient() != 0) {
    run->storeFailed = 1;
    return CANCEL; /* stop after this client: nothing later is stored over a gap */
  }
  if (code == CODE_TRANSFERRED) {
    ++run->transferred;
    printf("transferred: account and name %s\n", text);
  } else if (code == CODE_NOT_TRANSFERRED) {
    ++run->notTransferred;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    fprintf(stderr, "usage: %s EXTRACTION KEYWORDS DATABASE [FIRST_ACCOUNT]\n", argv[0]);
    return 2;
  }
  const char* extraction = argv[1];
  char* keywords = argv[2];
  long firstAccount = argc == 5 ? strtol(argv[4], NULL, 10) : 1;

  printf("qvrxfrt2 %s\n", XferT2_GetVersion());
  int inFile = XferT2_GetClientCount(extraction);
  if (QvHost_Open(argv[3]) != 0) {
    fprintf(stderr, "transfer_host: cannot open the client database %s\n", argv[3]);
    return 1;
  }
  struct Run run = {0, 0, 0};
  XferT2_SetCallBack(1, &run, OnProgress);
  /* The first argument and the fourth to the tenth are not used by the transfer. */
  int result = Xfer_T2(0, extraction, keywords, "", "", 0, 0, 0, 0, 0, firstAccount);
  XferT2_SetCallBack(1, NULL, NULL);
  QvHost_Close();

  printf("%d clients in %s: %d transferred, %d not transferred (result %d)\n", inFile,
         extraction, run.transferred, run.notTransferred, result);
  if (run.storeFailed) fprintf(stderr, "transfer_host: a client could not be stored\n");
  return result == 0 && !run.storeFailed ? 0 : 1;
}
