// TableMgr's texts: the name table of packed code values (AddName / GetName) and the
// text references that value slots hold in place of pointers.
#include <cstdlib>
#include <strings.h>

#include "store/string_obj_mgr.h"
#include "store/table_mgr.h"

int TableMgr::AddName(const char* text) {
  if (text == nullptr) text = "";
  for (int index = 1; index < m_nNameCount; index++)
    if (strcasecmp(m_ppNames[index], text) == 0) return index;
  if (m_nNameCount >= m_nNameCapacity) {
    int capacity = m_nNameCapacity + NAME_TABLE_STEP;
    auto* grown = static_cast<const char**>(
        std::realloc(m_ppNames, static_cast<size_t>(capacity) * sizeof(const char*)));
    if (grown == nullptr) return 0;
    m_ppNames = grown;
    m_nNameCapacity = capacity;
  }
  m_ppNames[m_nNameCount] = m_pStrings->GetNewString(text);
  return m_nNameCount++;
}

const char* TableMgr::GetName(int index) const {
  if (index < 1 || index >= m_nNameCount) return nullptr;
  return m_ppNames[index];
}

// A text reference is the strings-pool slot number plus one, so that 0, the value of
// every slot that was given a number, designates no text.
int TableMgr::KeepText(const char* text) {
  m_pStrings->GetNewString(text);
  return m_pStrings->ObjCount();
}

const char* TableMgr::Text(int ref) const {
  const char* text = ref > 0 ? m_pStrings->StringAt(ref - 1) : nullptr;
  return text != nullptr ? text : "";
}
