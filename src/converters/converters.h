// Creation of the three converters, one per conversion type. The loader calls these
// when it reads the extraction file's header and owns the object until ReleaseLoader.
#ifndef CONVERTERS_CONVERTERS_H
#define CONVERTERS_CONVERTERS_H

class XferProg;

// Each returns a ready converter (field sequence built, version tag "V2024"), or null
// when the object cannot be allocated. The caller deletes it.
XferProg* NewXferTP2();
XferProg* NewXferCT2();
XferProg* NewXferPF2();

#endif  // CONVERTERS_CONVERTERS_H
