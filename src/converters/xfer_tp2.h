// XferTP2: the converter of the TP2 extraction format: its field sequence of 2103 fields
// and its per-field conversions.
#ifndef CONVERTERS_XFER_TP2_H
#define CONVERTERS_XFER_TP2_H

#include "extract/xferprog.h"

class XferTP2 : public XferProg {
 public:
  XferTP2();
  void ConvertField(int fieldNum, char* text) override;
  void PrepareClient() override;
  bool KeepsFieldText(int fieldNum) const override;
};

#endif  // CONVERTERS_XFER_TP2_H
