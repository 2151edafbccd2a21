// Draws a transfer's progress. The library's log goes to standard output, so standard
// output is flushed before every progress write to keep the two in order when both
// reach the same file or terminal.
#include "progress.h"

#include <cstdio>

namespace xfert2 {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

void DrawBar(ProgressView* view) {
  view->lastDraw = std::chrono::steady_clock::now();
  std::string bar = FormatBar(view->done, view->total, ProgressSeconds(view), kBarWidth);
  std::fflush(stdout);
  // "\033[K" clears what a longer earlier line left to the right.
  std::fprintf(stderr, "\r%s\033[K", bar.c_str());
  std::fflush(stderr);
  view->drawn = true;
}

}  // namespace

void ProgressBegin(ProgressView* view, int total, bool bar) {
  view->total = total;
  view->done = 0;
  view->bar = bar;
  view->drawn = false;
  view->start = std::chrono::steady_clock::now();
  view->lastDraw = view->start;
  if (bar) DrawBar(view);
}

void ProgressClient(ProgressView* view, bool transferred, const char* text) {
  ++view->done;
  if (view->bar) {
    DrawBar(view);
    return;
  }
  int total = view->done > view->total ? view->done : view->total;
  std::fflush(stdout);
  if (transferred)
    std::fprintf(stderr, "client %d/%d transferred: %s\n", view->done, total, text ? text : "");
  else
    std::fprintf(stderr, "client %d/%d not transferred\n", view->done, total);
}

void ProgressTick(ProgressView* view) {
  if (view->bar && std::chrono::steady_clock::now() - view->lastDraw >= kRedrawInterval)
    DrawBar(view);
}

void ProgressEnd(ProgressView* view) {
  if (!view->drawn) return;
  std::fflush(stdout);
  std::fputc('\n', stderr);
  view->drawn = false;
}

double ProgressSeconds(const ProgressView* view) {
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - view->start;
  return elapsed.count();
}

std::string FormatBar(int done, int total, double seconds, int width) {
  if (done > total) total = done;
  int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * width / total) : 0;
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] ";
  bar += std::to_string(done) + "/" + std::to_string(total) + " clients " + FormatElapsed(seconds);
  return bar;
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
