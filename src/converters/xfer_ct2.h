// XferCT2: the converter of the CT2 extraction format: its field sequence of 2018 fields
// and its per-field conversions.
#ifndef CONVERTERS_XFER_CT2_H
#define CONVERTERS_XFER_CT2_H

#include "extract/xferprog.h"

class XferCT2 : public XferProg {
 public:
  XferCT2();
  void ConvertField(int fieldNum, char* text) override;
  void PrepareClient() override;
  bool KeepsFieldText(int fieldNum) const override;
};

#endif  // CONVERTERS_XFER_CT2_H
