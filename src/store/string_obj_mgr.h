// StringObjMgr: the store's text copies. Each object is one slot holding a pointer to a
// private copy of a text (or to the one shared empty text); the copies go with the pool.
#ifndef STORE_STRING_OBJ_MGR_H
#define STORE_STRING_OBJ_MGR_H

#include "store/obj_mgr.h"

class StringObjMgr : public ObjMgr {
 public:
  // The pool is named "Strings".
  StringObjMgr(int perPage, int maxObjs);
  // Frees every copy held by a used slot, never the shared empty text.
  ~StringObjMgr();

  // Takes a slot, then copies text into it: the shared empty text for "", else a new
  // block. Returns the copy. A failed copy writes "Malloc error in
  // StringObjMgr::GetNewString" and ends the process (status 1). A null text is kept as "".
  const char* GetNewString(const char* text);
  // The copy held by slot n (0-based, in the order taken), or null for a slot not taken.
  const char* StringAt(int n) const;
  const char* SharedEmpty() const { return m_pszEmpty; }

 private:
  const char* m_pszEmpty;  // stands for every empty copy; never freed
};

#endif  // STORE_STRING_OBJ_MGR_H
