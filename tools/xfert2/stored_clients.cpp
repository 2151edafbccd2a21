// Passing the clients on as the host commits them.
#include "stored_clients.h"

#include "qvrflat/qvrflat.h"

namespace xfert2 {

// Releases ended clients from the front of a queue once the host's stored number reaches their
// seq; stopping at the first larger one relies on clients being added in rising seq order.
void StoredClients::Update() {
  long stored = QvHost_StoredClients();
  while (!m_waiting.empty() && m_waiting.front().seq <= stored) {
    m_stored(m_waiting.front());
    m_waiting.pop_front();
  }
}

bool StoredClients::TakeFailed(long failedSeq, EndedClient* failed) {
  Update();
  bool found = false;
  for (EndedClient& client : m_waiting) {
    if (client.seq != failedSeq) continue;
    *failed = std::move(client);
    found = true;
    break;
  }
  m_waiting.clear();
  return found;
}

}  // namespace xfert2
