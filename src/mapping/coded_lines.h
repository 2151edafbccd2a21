// LineCode: the host's code number of a coded line item's source line code, which
// numbers the item's instance of group 21050.
#ifndef MAPPING_CODED_LINES_H
#define MAPPING_CODED_LINES_H

// The host's code, or 0 when the text names no line the host knows (the item is skipped).
int LineCode(const char* text);

#endif  // MAPPING_CODED_LINES_H
