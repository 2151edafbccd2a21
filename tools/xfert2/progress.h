// Progress of a transfer on standard error: on a terminal one bar redrawn in place
// (clients done / total and elapsed time), otherwise one line per client.
#ifndef XFERT2_PROGRESS_H
#define XFERT2_PROGRESS_H

#include <chrono>
#include <string>

namespace xfert2 {

struct ProgressView {
  int total = 0;       // clients the file announces (XferT2_GetClientCount)
  int done = 0;        // clients reported so far
  bool bar = false;    // redraw a bar instead of writing lines
  bool drawn = false;  // a bar is on the screen and its line not yet ended
  std::chrono::steady_clock::time_point start;     // when the run began
  std::chrono::steady_clock::time_point lastDraw;  // when the bar was last drawn
};

// Starts the clock; bar selects the terminal form.
void ProgressBegin(ProgressView* view, int total, bool bar);

// One more client is done; text is the library's "%d %s" (account and name) for a
// transferred client.
void ProgressClient(ProgressView* view, bool transferred, const char* text);

// A record-writing step inside a client: refreshes the bar's clock, at most ten times
// a second.
void ProgressTick(ProgressView* view);

// Ends the bar's line, so what follows starts on a line of its own.
void ProgressEnd(ProgressView* view);

// Seconds since ProgressBegin.
double ProgressSeconds(const ProgressView* view);

// "[#####-----] 12/40 clients 00:03" for a bar `width` marks wide; a done count above
// the total fills the bar and counts as the total.
std::string FormatBar(int done, int total, double seconds, int width);

// Elapsed time as mm:ss, or h:mm:ss from one hour on.
std::string FormatElapsed(double seconds);

}  // namespace xfert2

#endif  // XFERT2_PROGRESS_H
