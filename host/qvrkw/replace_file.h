// Replacing a file whole: a new file written beside it, flushed to disk, then put in
// its place in one step, so readers see the old file or the new one, never a part.
#ifndef QVRKW_REPLACE_FILE_H
#define QVRKW_REPLACE_FILE_H

#include <cstdio>
#include <string>

// A new file with a unique name next to path, open for binary writing and readable by
// others once in place; its name in *temp. Null on failure.
FILE* CreateFileBeside(const char* path, std::string* temp);

// Flushes what the system holds of the file to the disk.
bool FlushToDisk(FILE* file);

// Puts the file temp in the place of path (which may exist).
bool ReplaceWithFile(const char* temp, const char* path);

#endif  // QVRKW_REPLACE_FILE_H
