// FarObjMgr: the paged pool of the store's Columns, Cells and JCells. Pages as ObjMgr,
// but its messages name FarObjMgr and the first object of every new page is cleared.
#ifndef STORE_FAR_OBJ_MGR_H
#define STORE_FAR_OBJ_MGR_H

#include "store/obj_mgr.h"

class FarObjMgr : private ObjMgr {
 public:
  // As ObjMgr; a failed page allocation writes
  // "Malloc error in FarObjMgr::GetNewObj <name> Pagenumber=<page>" (status 1).
  FarObjMgr(const char* name, int objSize, int perPage, int maxObjs)
      : ObjMgr("FarObjMgr", true, name, objSize, perPage, maxObjs) {}

  using ObjMgr::GetNewObj;
  using ObjMgr::MaxObjs;
  using ObjMgr::MaxPages;
  using ObjMgr::ObjAt;
  using ObjMgr::ObjCount;
  using ObjMgr::PageCount;
  using ObjMgr::Reset;
};

#endif  // STORE_FAR_OBJ_MGR_H
