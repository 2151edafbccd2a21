// Helpers shared by the fuzz targets: a private scratch directory per target (in
// TMPDIR, else /dev/shm, else the system's temporary directory) removed at exit, and writing an input to a file there.
#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The scratch directory of target `name`, made at the first call; the process ends when
// it cannot be made, as no input could be tried then.
const std::string& FuzzScratchDir(const char* name);

// Writes prefix then size bytes of data to path, replacing the file; false on an error.
bool WriteFuzzFile(const std::string& path, const std::string& prefix, const uint8_t* data,
                   size_t size);

// Makes dir the current directory (the checkpoint file is looked for there); returns a
// the previous one for LeaveDir, so relative paths of the caller keep working.
std::filesystem::path EnterDir(const std::string& dir);
void LeaveDir(const std::filesystem::path& previous);

// Removes path and the journal files SQLite keeps next to a database.
void RemoveDatabaseFiles(const std::string& path);

#endif  // FUZZ_FUZZ_SUPPORT_H
