// StringObjMgr: text copies kept for the life of the store. Empty texts share one
// constant so that the many empty values of a client cost a slot and no allocation; the
// others are cut from text pages, so a client's texts cost a handful of allocations.
#include "store/string_obj_mgr.h"

#include <cstdlib>
#include <cstring>

#include "util/log.h"

namespace {
const char kSharedEmpty[] = "";
constexpr size_t kLinkSize = sizeof(char*);  // a page's first bytes: the previous page

void* SystemAlloc(size_t bytes) { return std::malloc(bytes); }
TextPageAllocFn g_pTextPageAlloc = SystemAlloc;  // see SetTextPageAlloc
}  // namespace

void SetTextPageAlloc(TextPageAllocFn alloc) { g_pTextPageAlloc = alloc != nullptr ? alloc : SystemAlloc; }

StringObjMgr::StringObjMgr(int perPage, int maxObjs)
    : ObjMgr("Strings", sizeof(char*), perPage, maxObjs),
      m_pszEmpty(kSharedEmpty),
      m_pTextPages(nullptr),
      m_pFill(nullptr),
      m_nFillUsed(0) {}

StringObjMgr::~StringObjMgr() { FreeTextPages(); }

void StringObjMgr::FreeTextPages() {
  // The copies live in the text pages; freeing the pages frees them all, and the shared
  // empty text is in none.
  while (m_pTextPages != nullptr) {
    char* previous;
    std::memcpy(&previous, m_pTextPages, kLinkSize);
    std::free(m_pTextPages);
    m_pTextPages = previous;
  }
  m_pFill = nullptr;
  m_nFillUsed = 0;
}

void StringObjMgr::Reset() {
  FreeTextPages();
  ObjMgr::Reset();
}

char* StringObjMgr::CopySpace(size_t bytes) {
  bool ownPage = bytes >= STRING_OWN_PAGE_FROM;
  if (!ownPage && m_pFill != nullptr && m_nFillUsed + bytes <= STRING_PAGE_SIZE) {
    char* space = m_pFill + m_nFillUsed;
    m_nFillUsed += bytes;
    return space;
  }
  size_t pageSize = ownPage ? kLinkSize + bytes : STRING_PAGE_SIZE;
  if (ownPage && pageSize < bytes) return nullptr;  // no such block on this machine
  auto* page = static_cast<char*>(g_pTextPageAlloc(pageSize));
  if (page == nullptr) return nullptr;
  std::memcpy(page, &m_pTextPages, kLinkSize);
  m_pTextPages = page;
  if (ownPage) return page + kLinkSize;  // the page being filled stays the same
  m_pFill = page;
  m_nFillUsed = kLinkSize + bytes;
  return page + kLinkSize;
}

const char* StringObjMgr::GetNewString(const char* text) {
  // The slot is taken first, so every call has one, the empty text's included.
  auto* slot = static_cast<const char**>(GetNewObj());
  size_t len = text == nullptr ? 0 : std::strlen(text);
  const char* copy = m_pszEmpty;
  if (len > 0) {
    char* space = CopySpace(len + 1);
    if (space == nullptr) FatalExit(kFatalExitStatus, "Malloc error in StringObjMgr::GetNewString\n");
    std::memcpy(space, text, len + 1);
    copy = space;
  }
  *slot = copy;
  return copy;
}

const char* StringObjMgr::StringAt(int n) const {
  auto* slot = static_cast<const char* const*>(ObjAt(n));
  return slot == nullptr ? nullptr : *slot;
}

int StringObjMgr::TextPageCount() const {
  int count = 0;
  for (char* page = m_pTextPages; page != nullptr; std::memcpy(&page, page, kLinkSize)) count++;
  return count;
}
