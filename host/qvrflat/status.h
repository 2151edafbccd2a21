// The status out-argument of the stand-in's calls: set when the caller passed one.
#ifndef QVRFLAT_STATUS_H
#define QVRFLAT_STATUS_H

inline void SetStatus(int* status, int value) {
  if (status != nullptr) *status = value;
}

#endif  // QVRFLAT_STATUS_H
