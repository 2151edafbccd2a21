// The helpers every schedule mapper shares: numbered instances with their group cell,
// lists of amounts and texts written into an instance, review notes, and the two values
// the dispatcher keeps for the client being mapped (its store and following year).
#ifndef MAPPING_HELPERS_H
#define MAPPING_HELPERS_H

struct Column;
class TableMgr;

// Keyword of the review notes left for the user on the transferred return.
constexpr int KW_NOTE = 20002;

// The store MapReturn is filling (AddNote writes into it) and the return's year plus one;
// both are set by MapReturn before any mapper runs and replaced by the next client's call.
void SetCurrentStore(TableMgr* store);
TableMgr* CurrentStore();
void SetFollowingYear(int year);
int FollowingYear();

// AddColumn (group, instance), then its group cell (group, code, ""); null when the store
// gives no Column, and the caller then skips the values of that instance.
Column* AddInstance(TableMgr* store, int group, int instance, int code);

// Each helper skips a null column. The amount helpers write only amounts above 0; the
// text helpers write every text that is not a null pointer, empty or not.
void PutLineAmounts(TableMgr* store, Column* column, int key, const int* lines, const long* amounts,
                    int count);
void PutAmounts(TableMgr* store, Column* column, int key, const long* amounts, int count);
void PutKeyedAmounts(TableMgr* store, Column* column, const int* keys, const long* amounts,
                     int count);
void PutTexts(TableMgr* store, Column* column, int key, const char* const* texts, int count);
void PutKeyedTexts(TableMgr* store, Column* column, const int* keys, const int* numbers,
                   const char* const* texts, int count);

// The text kept under KW_NOTE in the current store; nothing without a current store.
void AddNote(const char* text);

#endif  // MAPPING_HELPERS_H
