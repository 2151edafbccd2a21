// The import library is linked in the ordinary way here: the dynamic loader has loaded
// it with this library, or this library would not be running.
#include "platform/platform.h"

bool QvImportLibraryLoaded() { return true; }
