// StringObjMgr: the store's text copies. Each object is one slot holding a pointer to a
// private copy of a text (or to the one shared empty text); the copies go with the pool.
#ifndef STORE_STRING_OBJ_MGR_H
#define STORE_STRING_OBJ_MGR_H

#include <cstddef>

#include "store/obj_mgr.h"

// Text copies are cut from text pages of STRING_PAGE_SIZE bytes rather than allocated one
// by one (a client holds hundreds of short texts); a long text gets a page of its own. Pages are chained
// through their first bytes and all go with the pool, as the copies do.
constexpr unsigned STRING_PAGE_SIZE = 4096;
constexpr unsigned STRING_OWN_PAGE_FROM = 1024;  // copies of this many bytes get their own page

// How text pages are allocated: std::malloc, unless a test puts a function of its own in
// its place to make an allocation fail on purpose; null puts std::malloc back. Pages are
// freed with std::free.
using TextPageAllocFn = void* (*)(size_t bytes);
void SetTextPageAlloc(TextPageAllocFn alloc);

class StringObjMgr : public ObjMgr {
 public:
  // The pool is named "Strings".
  StringObjMgr(int perPage, int maxObjs);
  // Frees the text pages, and with them every copy; never the shared empty text.
  ~StringObjMgr();

  // Takes a slot, then copies text into it: the shared empty text for "", else a new
  // copy in a text page. Returns the copy. A failed copy writes "Malloc error in
  // StringObjMgr::GetNewString" and ends the process (status 1). A null text is kept as "".
  const char* GetNewString(const char* text);
  // The copy held by slot n (0-based, in the order taken), or null for a slot not taken.
  const char* StringAt(int n) const;
  const char* SharedEmpty() const { return m_pszEmpty; }
  int TextPageCount() const;  // text pages allocated so far
  // Gives back every slot and frees every copy: as when made, the slot pages kept.
  void Reset();

 private:
  char* CopySpace(size_t bytes);  // room for a copy, or null when memory runs out
  void FreeTextPages();

  const char* m_pszEmpty;  // stands for every empty copy; never freed
  char* m_pTextPages;      // most recent text page; each page starts with the previous one's address
  char* m_pFill;           // page copies are being cut from, null before the first
  size_t m_nFillUsed;      // bytes of m_pFill in use, its chain link included
};

#endif  // STORE_STRING_OBJ_MGR_H
