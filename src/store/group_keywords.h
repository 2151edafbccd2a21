// GroupKeywordList: the group keywords a keyword value store is made for, as the keyword
// definitions list them once per transfer; the store copies them into its keyword table.
#ifndef STORE_GROUP_KEYWORDS_H
#define STORE_GROUP_KEYWORDS_H

struct GroupKeywordList {
  const int* keywords;  // count group keyword numbers, ascending; null when count is 0, or
                        // when the list could not be made (count then says how long)
  unsigned count;       // group keywords listed
};

#endif  // STORE_GROUP_KEYWORDS_H
