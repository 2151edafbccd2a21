// The pass over the extraction file on its own thread, and the held standard error.
#include "scan_ahead.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "handed_file.h"
#include "process_io.h"

namespace xfert2 {

bool StartScanAhead(int fd, size_t chunk, ScanAhead* ahead) {
  // The checks read the file's start by offset while the pass reads on.
  if (!ReadAtKeepsOffset()) return false;
  ahead->held = HoldStderr();
  if (ahead->held == nullptr) return false;
  try {
    ahead->thread = std::thread([fd, chunk, ahead] {
      ahead->scanned = ScanExtraction(fd, chunk, &ahead->scan);
      ahead->error = ahead->scanned ? 0 : errno;
    });
  } catch (const std::system_error&) {
    ReleaseStderr(ahead->held);
    ahead->held = nullptr;
    return false;
  }
  return true;
}

void MarkPlanPoint(ScanAhead* ahead) {
  TakeCaught(ahead->held, &ahead->heldBeforePlan);
  ahead->pastPlan = true;
}

std::string FinishScanAhead(ScanAhead* ahead) {
  if (ahead->thread.joinable()) ahead->thread.join();
  std::string held;
  if (ahead->held != nullptr) held = ReleaseStderr(ahead->held);
  ahead->held = nullptr;
  return held;
}

}  // namespace xfert2

namespace xfert2 {

ScanAhead::~ScanAhead() {
  // A run settles its pass before it ends; a message is never lost all the same.
  std::string held = FinishScanAhead(this);
  std::fputs(held.c_str(), stderr);
}

}  // namespace xfert2
