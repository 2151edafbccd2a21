// The clients of a run that the client database has not committed yet: the host stand-in
// stores ended clients in groups, and a client is shown as stored (progress, summary,
// report) only once its group is committed.
#ifndef XFERT2_STORED_CLIENTS_H
#define XFERT2_STORED_CLIENTS_H

#include <deque>
#include <functional>
#include <string>

#include "client_report.h"

namespace xfert2 {

struct EndedClient {
  long seq = 0;      // the host's number of the client (QvHost_EndedClients after it)
  ClientRow row;     // its report row
  std::string text;  // the library's code-11 text, "" for a client not transferred
};

class StoredClients {
 public:
  // stored is called once for each client, in order, as its commit becomes known.
  explicit StoredClients(std::function<void(const EndedClient&)> stored) : m_stored(std::move(stored)) {}

  void Ended(EndedClient client) { m_waiting.push_back(std::move(client)); }
  // Passes on every client up to the host's last commit.
  void Update();
  // After a failure: passes on the clients committed, then hands back the one that failed
  // (false when it is not among those waiting) and forgets the rest, never stored.
  bool TakeFailed(long failedSeq, EndedClient* failed);

 private:
  std::function<void(const EndedClient&)> m_stored;
  std::deque<EndedClient> m_waiting;
};

}  // namespace xfert2

#endif  // XFERT2_STORED_CLIENTS_H
