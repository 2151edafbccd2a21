// Progress of a transfer on standard error: on a terminal one line redrawn in place at
// most ten times a second (clients done of all, the rate, the time so far and the time
// left); where standard error is a file, a pipe or a dumb terminal, a plain line every
// few seconds instead.
#ifndef XFERT2_PROGRESS_H
#define XFERT2_PROGRESS_H

#include <chrono>
#include <string>

namespace xfert2 {

enum class ProgressMode {
  kNone,   // --quiet and --verbose (which shows a line per client instead)
  kBar,    // a terminal that can return to the start of the line
  kLines,  // anything else: no carriage returns, no escape sequences
};

// The form for a run: quiet and verbose show none; a terminal whose TERM is set and not
// "dumb" gets the redrawn line.
ProgressMode ChooseProgressMode(bool quiet, bool verbose, bool stderrIsTerminal, const char* term);

struct ProgressView {
  ProgressMode mode = ProgressMode::kNone;
  int total = 0;        // clients of the file
  int done = 0;         // clients handled, earlier runs' included
  int startDone = 0;    // clients handled by earlier runs (--resume), not in the rate
  long frames = 0;      // lines drawn or written
  size_t width = 0;     // characters of the line on the screen (kBar)
  bool drawn = false;   // a bar is on the screen and its line not yet ended
  std::chrono::steady_clock::time_point start;     // when the run began
  std::chrono::steady_clock::time_point lastDraw;  // when the line was last drawn or written
};

// Starts the clock with `done` clients already handled and draws the first frame.
void ProgressBegin(ProgressView* view, int total, int done, ProgressMode mode);

// One more client is done.
void ProgressClient(ProgressView* view);

// Time passes inside a client: redraws when a frame is due.
void ProgressTick(ProgressView* view);

// Draws the last frame and ends its line, so what follows starts on a line of its own.
void ProgressEnd(ProgressView* view);

// Seconds since ProgressBegin.
double ProgressSeconds(const ProgressView* view);

// "[#####-----] 12/40 clients, 4.0/s, 00:03, 00:07 left" for a bar `width` marks wide
// (width 0: no bar); doneNow of the done clients were handled in these seconds, which
// give the rate and the time left. A done count above the total counts as the total.
std::string FormatProgress(int done, int total, int doneNow, double seconds, int width);

// Elapsed time as mm:ss, or h:mm:ss from one hour on.
std::string FormatElapsed(double seconds);

}  // namespace xfert2

#endif  // XFERT2_PROGRESS_H
