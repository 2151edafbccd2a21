// The handed positions' cursor: a run asks for its clients in order, one step each.
#include "client_positions.h"

namespace xfert2 {

void ClientPositions::Reset(int total) {
  m_bits.assign(total > 0 ? static_cast<size_t>(total) : 0, true);
  m_count = Total();
  m_lastN = -1;
  m_lastPosition = 0;
}

void ClientPositions::Drop(int position) {
  if (!Has(position)) return;
  m_bits[static_cast<size_t>(position - 1)] = false;
  --m_count;
  m_lastN = -1;
  m_lastPosition = 0;
}

int ClientPositions::Nth(int n) const {
  if (n < 0 || n >= m_count) return 0;
  if (n < m_lastN) {
    m_lastN = -1;
    m_lastPosition = 0;
  }
  if (n == m_lastN) return m_lastPosition;
  int position = m_lastPosition;
  for (int k = m_lastN; k < n; ++k)
    do ++position;
    while (!m_bits[static_cast<size_t>(position - 1)]);
  m_lastN = n;
  m_lastPosition = position;
  return position;
}

}  // namespace xfert2
