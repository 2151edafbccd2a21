// The host's entry points of the stand-in: opening the database makes the three global
// objects the transfer reaches; closing frees them and the connection.
#include "qvrflat/host_db.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/write_scope.h"

CQvDb* g_pCQvDb = nullptr;
CFamFileMgr_DB* g_pCFamFileMgr = nullptr;
CQVFileDir* g_pCQVFileDir = nullptr;

extern "C" int QvHost_Open(const char* dbPath) {
  if (HostDb() != nullptr) return 2;
  if (!OpenHostDb(dbPath)) return 1;
  g_pCQvDb = new CQvDb();
  g_pCFamFileMgr = new CFamFileMgr_DB();
  g_pCQVFileDir = new CQVFileDir();
  return 0;
}

extern "C" void QvHost_Close(void) {
  delete g_pCQvDb;
  delete g_pCFamFileMgr;
  delete g_pCQVFileDir;
  g_pCQvDb = nullptr;
  g_pCFamFileMgr = nullptr;
  g_pCQVFileDir = nullptr;
  CloseHostDb();
}

extern "C" int QvHost_EndClient(void) { return EndWrites(); }

extern "C" void QvHost_SetSyncFull(int on) { SetHostDbSyncFull(on != 0); }
