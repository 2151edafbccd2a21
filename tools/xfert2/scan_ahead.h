// The pass over the extraction file (its digest and its client blocks) made on a thread
// of its own while a plain run makes its other checks and the library reads the first
// client; the run's messages are held meanwhile, so that they come out in the order of a
// run that made the pass first.
#ifndef XFERT2_SCAN_AHEAD_H
#define XFERT2_SCAN_AHEAD_H

#include <cstddef>
#include <string>
#include <thread>

#include "client_blocks.h"

namespace xfert2 {

struct CaughtOutput;

struct ScanAhead {
  ScanAhead() = default;
  ScanAhead(const ScanAhead&) = delete;
  ScanAhead& operator=(const ScanAhead&) = delete;
  ~ScanAhead();  // joins a pass still running and shows what is still held

  std::thread thread;            // the pass, until joined
  ExtractionScan scan;           // what it found, once joined
  bool scanned = false;          // it read the whole file (else error says why)
  int error = 0;                 // errno of a failed pass
  CaughtOutput* held = nullptr;  // standard error while the pass runs
  std::string heldBeforePlan;    // messages held before the point of the ledger check
  bool pastPlan = false;         // the checks went past that point
};

// Starts the pass over fd (from its current offset, `chunk` bytes a read) and holds
// standard error. False, with nothing started, when either cannot be had (the run then
// makes the pass first).
bool StartScanAhead(int fd, size_t chunk, ScanAhead* ahead);

// Waits for the pass and puts standard error back; returns what was held since the
// point of the ledger check (or since the start, before it).
std::string FinishScanAhead(ScanAhead* ahead);

// Marks the point where a run that made the pass first checks the ledger.
void MarkPlanPoint(ScanAhead* ahead);

}  // namespace xfert2

#endif  // XFERT2_SCAN_AHEAD_H
