// The check for two names under one business number. Every client noted goes into a
// table of a temporary database on disk, so a run of any length holds the same memory;
// the clashes are found in one query when the run is summed up.
#ifndef XFERT2_NAME_CHECK_H
#define XFERT2_NAME_CHECK_H

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace xfert2 {

struct ClientIdentity;
struct NameClash;

class NameCheck {
 public:
  NameCheck() = default;
  ~NameCheck();  // the temporary database goes with it
  NameCheck(const NameCheck&) = delete;
  NameCheck& operator=(const NameCheck&) = delete;

  // Notes a client under its business number (the key and the name are compared
  // ignoring case). The database is made at the first client noted.
  void Note(const ClientIdentity& client);
  // Every client whose name is new for its key after the key's first client, paired with
  // that first client, in the order the clients were noted.
  std::vector<NameClash> Clashes();
  // SQLite's message when the check could not be kept or made, else "".
  const std::string& Error() const { return m_error; }

 private:
  bool Open();
  void Fail();

  sqlite3* m_pDb = nullptr;
  sqlite3_stmt* m_pInsert = nullptr;  // prepared once for the run
  std::string m_error;
};

}  // namespace xfert2

#endif  // XFERT2_NAME_CHECK_H
