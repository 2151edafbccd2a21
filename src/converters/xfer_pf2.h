// XferPF2: the converter of the PF2 extraction format: its field sequence of 1473 fields
// and its per-field conversions.
#ifndef CONVERTERS_XFER_PF2_H
#define CONVERTERS_XFER_PF2_H

#include "extract/xferprog.h"

class XferPF2 : public XferProg {
 public:
  XferPF2();
  void ConvertField(int fieldNum, char* text) override;
  void PrepareClient() override;
  bool KeepsFieldText(int fieldNum) const override;
};

#endif  // CONVERTERS_XFER_PF2_H
