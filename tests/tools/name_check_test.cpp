// The name check over many clients: its clashes are the ones the plain definition gives
// (each name new for its key after the key's first client, paired with that first client,
// in the order noted), whatever the keys' and names' case, and with far more rows than
// its page cache holds, so its sort spills to disk.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "client_identity.h"
#include "name_check.h"

namespace {

using xfert2::ClientIdentity;
using xfert2::NameClash;

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The definition, over clients held in memory.
std::vector<NameClash> Expected(const std::vector<ClientIdentity>& clients) {
  std::vector<NameClash> clashes;
  std::map<std::string, std::vector<ClientIdentity>> byKey;
  for (const ClientIdentity& client : clients) {
    std::vector<ClientIdentity>& names = byKey[Lower(client.key)];
    bool seen = false;
    for (const ClientIdentity& other : names) seen = seen || Lower(other.name) == Lower(client.name);
    if (seen) continue;
    if (!names.empty()) clashes.push_back({client.key, names.front(), client});
    names.push_back(client);
  }
  return clashes;
}

TEST(NameCheck, ClashesOfManyClientsAreTheDefinitions) {
  std::vector<ClientIdentity> clients;
  for (int i = 1; i <= 20000; ++i) {
    ClientIdentity c;
    c.position = i;
    c.firstLine = 2 + 40L * (i - 1);
    // Most keys once; every 97th client takes the key of a client far back, under its
    // name in another case or under a name of its own; some names hold bytes past ASCII.
    int keyOf = i % 97 == 0 ? i / 3 : i;
    c.key = std::to_string(100000000 + keyOf) + (i % 2 == 0 ? "RC0001" : "rc0001");
    bool ownName = i % 97 == 0 && i % 2 == 0;
    c.name = ownName ? "Other \xC9tablissement " + std::to_string(i) : "Corp " + std::to_string(keyOf);
    if (i % 97 == 0 && !ownName) c.name = "CORP " + std::to_string(keyOf);
    c.transferred = true;
    clients.push_back(c);
  }
  // One key with many names, some of them again.
  for (int i = 0; i < 300; ++i) {
    ClientIdentity c;
    c.position = 20001 + i;
    c.firstLine = 900000 + i;
    c.key = "999999999RC0001";
    c.name = "Name " + std::to_string(i % 120);
    clients.push_back(c);
  }
  xfert2::NameCheck check;
  for (const ClientIdentity& c : clients) check.Note(c);
  std::vector<NameClash> got = check.Clashes();
  ASSERT_EQ(check.Error(), "");
  std::vector<NameClash> want = Expected(clients);
  ASSERT_GT(want.size(), 150u);  // clashes far apart and many under one key
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key) << i;
    EXPECT_EQ(got[i].first.position, want[i].first.position) << i;
    EXPECT_EQ(got[i].first.firstLine, want[i].first.firstLine) << i;
    EXPECT_EQ(got[i].first.name, want[i].first.name) << i;
    EXPECT_EQ(got[i].other.position, want[i].other.position) << i;
    EXPECT_EQ(got[i].other.firstLine, want[i].other.firstLine) << i;
    EXPECT_EQ(got[i].other.name, want[i].other.name) << i;
  }
}

TEST(NameCheck, NoClientNoClash) {
  xfert2::NameCheck check;
  EXPECT_TRUE(check.Clashes().empty());
  EXPECT_EQ(check.Error(), "");
}

}  // namespace
