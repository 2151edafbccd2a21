// ObjMgr: pages are allocated whole and kept until the pool goes, so object addresses
// never change and the store may link its objects by plain pointers.
#include "store/obj_mgr.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "util/log.h"

ObjMgr::ObjMgr(const char* name, int objSize, int perPage, int maxObjs)
    : ObjMgr("ObjMgr", false, name, objSize, perPage, maxObjs) {}

ObjMgr::ObjMgr(const char* className, bool clearFirst, const char* name, int objSize,
               int perPage, int maxObjs)
    : m_nObjSize(objSize),
      m_nPerPage(perPage),
      m_nMaxObjs(maxObjs),
      m_nMaxPages(maxObjs > 0 && perPage > 0 ? (maxObjs - 1) / perPage + 1 : 1),
      m_nCurPage(0),
      m_nPagesMade(0),
      m_pszName(name),
      m_ppPages(nullptr),
      m_pszClass(className),
      m_bClearFirst(clearFirst),
      m_pNext(nullptr),
      m_pEnd(nullptr) {
  assert(objSize > 0 && perPage > 0 && maxObjs > 0);
  // Only slots 0 .. m_nPagesMade - 1 are ever read, each written when its page is made, so
  // the table is not cleared: most of its slots stay unused.
  m_ppPages = static_cast<unsigned char**>(
      std::malloc(static_cast<size_t>(m_nMaxPages) * sizeof(unsigned char*)));
  if (m_ppPages == nullptr)
    FatalExit(kFatalExitStatus, "Malloc error in %s::GetNewObj %s Pagenumber=0\n", m_pszClass,
              m_pszName);
  m_ppPages[0] = NewPage(0);
  m_nPagesMade = 1;
  UsePage(0);
}

ObjMgr::~ObjMgr() {
  for (int page = 0; page < m_nPagesMade; page++) std::free(m_ppPages[page]);
  std::free(m_ppPages);
}

unsigned char* ObjMgr::NewPage(int index) {
  size_t bytes = static_cast<size_t>(m_nPerPage) * static_cast<size_t>(m_nObjSize);
  auto* page = static_cast<unsigned char*>(std::malloc(bytes));
  if (page == nullptr)
    FatalExit(kFatalExitStatus, "Malloc error in %s::GetNewObj %s Pagenumber=%d\n", m_pszClass,
              m_pszName, index);
  return page;
}

void ObjMgr::UsePage(int index) {
  m_nCurPage = index;
  m_pNext = m_ppPages[index];
  m_pEnd = m_pNext + static_cast<size_t>(m_nPerPage) * static_cast<size_t>(m_nObjSize);
  // A page taken again after a reset is cleared as a new one is.
  if (m_bClearFirst) std::memset(m_pNext, 0, static_cast<size_t>(m_nObjSize));
}

void ObjMgr::StartNextPage() {
  int next = m_nCurPage + 1;
  if (next >= m_nMaxPages)
    FatalExit(kFatalExitStatus, "Max pages of %d exceeded in %s object\n", m_nMaxPages, m_pszName);
  if (next == m_nPagesMade) {
    m_ppPages[next] = NewPage(next);
    m_nPagesMade = next + 1;
  }
  UsePage(next);
}

void ObjMgr::Reset() { UsePage(0); }

void* ObjMgr::ObjAt(int n) const {
  if (n < 0 || n >= ObjCount()) return nullptr;
  return m_ppPages[n / m_nPerPage] + static_cast<size_t>(n % m_nPerPage) * m_nObjSize;
}
