// StringObjMgr: text copies kept for the life of the store. Empty texts share one
// constant so that the many empty values of a client cost a slot and no allocation.
#include "store/string_obj_mgr.h"

#include <cstdlib>
#include <cstring>

#include "util/log.h"

namespace {
const char kSharedEmpty[] = "";
}  // namespace

StringObjMgr::StringObjMgr(int perPage, int maxObjs)
    : ObjMgr("Strings", sizeof(char*), perPage, maxObjs), m_pszEmpty(kSharedEmpty) {}

StringObjMgr::~StringObjMgr() {
  for (int n = 0; n < ObjCount(); n++) {
    const char* copy = StringAt(n);
    if (copy != m_pszEmpty) std::free(const_cast<char*>(copy));
  }
}

const char* StringObjMgr::GetNewString(const char* text) {
  // The slot is taken first, so every call has one, the empty text's included.
  auto* slot = static_cast<const char**>(GetNewObj());
  size_t len = text == nullptr ? 0 : std::strlen(text);
  const char* copy = m_pszEmpty;
  if (len > 0) {
    auto* block = static_cast<char*>(std::malloc(len + 1));
    // Status 1, as every pool failure: running out of memory is no success.
    if (block == nullptr) FatalExit(1, "Malloc error in StringObjMgr::GetNewString\n");
    std::memcpy(block, text, len + 1);
    copy = block;
  }
  *slot = copy;
  return copy;
}

const char* StringObjMgr::StringAt(int n) const {
  auto* slot = static_cast<const char* const*>(ObjAt(n));
  return slot == nullptr ? nullptr : *slot;
}
