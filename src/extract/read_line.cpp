// ReadLine: one line of a stdio stream with the extraction file's line rules; the
// loader reads its blocks through a buffered source with the same rules.
#include "extract/line_source.h"
#include "extract/loader.h"

char* ReadLine(char* buffer, int max, FILE* stream) {
  StreamSource source{stream};
  return ReadLineFrom(source, buffer, max);
}
