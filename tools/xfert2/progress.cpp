// Draws a transfer's progress. The library's log is caught apart from standard error, so
// the line on the screen is never broken by it.
#include "progress.h"

#include <cstdio>
#include <cstring>

#include "process_io.h"

namespace xfert2 {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);  // ten frames a second
constexpr auto kLineInterval = std::chrono::seconds(5);           // a plain line

void Draw(ProgressView* view) {
  view->lastDraw = std::chrono::steady_clock::now();
  ++view->frames;
  double seconds = ProgressSeconds(view);
  int now = view->done - view->startDone;
  if (view->mode == ProgressMode::kLines) {
    std::fprintf(stderr, "xfert2: %s\n", FormatProgress(view->done, view->total, now, seconds, 0).c_str());
    return;
  }
  // The line must fit the terminal, or every redraw would start a new screen line: the
  // bar gives way first.
  int columns = TerminalColumns();
  std::string text = FormatProgress(view->done, view->total, now, seconds, 0);
  int room = columns > 0 ? columns - 1 - static_cast<int>(text.size()) - 3 : kBarWidth;
  int width = room < kBarWidth ? (room < 5 ? 0 : room) : kBarWidth;
  std::string line = width > 0 ? FormatProgress(view->done, view->total, now, seconds, width) : text;
  if (columns > 0 && static_cast<int>(line.size()) >= columns) line.resize(columns > 1 ? columns - 1 : 0);
  // Blanks, not an erase sequence, cover what a longer earlier line left to the right.
  size_t shown = line.size();
  if (shown < view->width) line.append(view->width - shown, ' ');
  view->width = shown;
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  view->drawn = true;
}

bool Due(const ProgressView* view) {
  auto interval = view->mode == ProgressMode::kBar ? std::chrono::duration_cast<std::chrono::milliseconds>(kRedrawInterval)
                                                   : std::chrono::duration_cast<std::chrono::milliseconds>(kLineInterval);
  return view->mode != ProgressMode::kNone && std::chrono::steady_clock::now() - view->lastDraw >= interval;
}

std::string Rate(double perSecond) {
  char text[32];
  std::snprintf(text, sizeof text, perSecond >= 100 ? "%.0f/s" : "%.1f/s", perSecond);
  return text;
}

}  // namespace

ProgressMode ChooseProgressMode(bool quiet, bool verbose, bool stderrIsTerminal, const char* term) {
  if (quiet || verbose) return ProgressMode::kNone;
  bool dumb = term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0;
  return stderrIsTerminal && !dumb ? ProgressMode::kBar : ProgressMode::kLines;
}

void ProgressBegin(ProgressView* view, int total, int done, ProgressMode mode) {
  *view = ProgressView{};
  view->mode = mode;
  view->total = total;
  view->done = done;
  view->startDone = done;
  view->start = std::chrono::steady_clock::now();
  view->lastDraw = view->start;
  if (mode == ProgressMode::kBar) Draw(view);
}

void ProgressClient(ProgressView* view) {
  ++view->done;
  if (Due(view)) Draw(view);
}

void ProgressTick(ProgressView* view) {
  if (Due(view)) Draw(view);
}

void ProgressEnd(ProgressView* view) {
  if (view->mode != ProgressMode::kBar) return;
  if (view->drawn) {
    Draw(view);
    std::fputc('\n', stderr);
  }
  view->drawn = false;
  view->mode = ProgressMode::kNone;
}

double ProgressSeconds(const ProgressView* view) {
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - view->start;
  return elapsed.count();
}

std::string FormatProgress(int done, int total, int doneNow, double seconds, int width) {
  if (done > total) total = done;
  std::string line;
  if (width > 0) {
    int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * width / total) : 0;
    line = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
  }
  line += std::to_string(done) + "/" + std::to_string(total) + " clients";
  // A rate from less than a tenth of a second or no client is noise.
  bool rated = doneNow > 0 && seconds >= 0.1;
  double rate = rated ? doneNow / seconds : 0;
  if (rated) line += ", " + Rate(rate);
  line += ", " + FormatElapsed(seconds);
  if (rated && done < total) line += ", " + FormatElapsed((total - done) / rate) + " left";
  return line;
}

std::string FormatElapsed(double seconds) {
  long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace xfert2
