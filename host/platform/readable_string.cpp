// The readable-string test. Unreadable memory cannot be probed portably here, so a
// pointer counts as a readable string when it is not null.
#include "platform/platform.h"

bool QvIsReadableString(const char* p) { return p != nullptr; }
