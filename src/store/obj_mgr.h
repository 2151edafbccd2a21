// ObjMgr: a paged pool of fixed-size objects that never moves or frees single objects;
// everything goes with the pool. Also the paging shared by FarObjMgr and StringObjMgr.
#ifndef STORE_OBJ_MGR_H
#define STORE_OBJ_MGR_H

class ObjMgr {
 public:
  // Allocates the page table and page 0. A failed allocation writes
  // "Malloc error in ObjMgr::GetNewObj <name> Pagenumber=0" and ends the process
  // (status 1). `name` is not copied: it must outlive the pool.
  ObjMgr(const char* name, int objSize, int perPage, int maxObjs);
  ~ObjMgr();
  ObjMgr(const ObjMgr&) = delete;
  ObjMgr& operator=(const ObjMgr&) = delete;

  // The next object (objSize bytes, not cleared), in address order within a page and
  // pages in index order. Its address stays valid for the pool's life. Past the limit
  // writes "Max pages of <max> exceeded in <name> object" and ends the process (status 1).
  // Inline, and a pointer bumped by the object size: a client's store takes over a
  // thousand objects, so the common case must cost no call and no multiplication.
  void* GetNewObj() {
    if (m_pNext == m_pEnd) StartNextPage();
    unsigned char* obj = m_pNext;
    m_pNext += m_nObjSize;
    return obj;
  }

  int MaxObjs() const { return m_nMaxObjs; }
  int MaxPages() const { return m_nMaxPages; }
  int PageCount() const { return m_nCurPage + 1; }  // pages in use since made or reset
  int ObjCount() const { return m_nCurPage * m_nPerPage + UsedInPage(); }  // objects taken
  // Object number n (0-based, in the order handed out), or null when not taken yet.
  void* ObjAt(int n) const;
  // Gives every object back: the pool is as when made, but keeps its pages for the
  // objects taken next (a store reused for the next client needs about as many).
  void Reset();

 protected:
  // The shared paging: `className` names the class in the allocation messages and
  // `clearFirst` clears the first object of every page allocated.
  ObjMgr(const char* className, bool clearFirst, const char* name, int objSize, int perPage,
         int maxObjs);

 private:
  unsigned char* NewPage(int index);  // a page, or the end of the process
  // The current page is full: the next one (kept from before a reset, or new) becomes
  // current, or the process ends.
  void StartNextPage();
  // Page index becomes the current one, empty; its first object cleared when asked.
  void UsePage(int index);
  // Objects already taken from the current page.
  int UsedInPage() const {
    return static_cast<int>((m_pNext - m_ppPages[m_nCurPage]) / m_nObjSize);
  }

  int m_nObjSize;           // bytes per object
  int m_nPerPage;           // objects in one page
  int m_nMaxObjs;           // the limit the pool was made with
  int m_nMaxPages;          // m_nMaxObjs / m_nPerPage rounded up
  int m_nCurPage;           // index of the page objects are taken from
  int m_nPagesMade;         // pages allocated: slots 0 .. m_nPagesMade - 1 are filled
  const char* m_pszName;    // the pool's name, for messages only (not owned)
  unsigned char** m_ppPages;  // m_nMaxPages slots; 0..m_nPagesMade - 1 are filled
  const char* m_pszClass;   // class named in the allocation messages
  bool m_bClearFirst;       // clear the first object of each new page
  unsigned char* m_pNext;   // the next object of the current page
  unsigned char* m_pEnd;    // just past the current page's last object
};

#endif  // STORE_OBJ_MGR_H
