// Test support: extraction files written by internal field number, so a test names the
// fields it needs and the helper puts each text on the data line its format carries it.
#ifndef TESTS_SUPPORT_FIELD_FILE_H
#define TESTS_SUPPORT_FIELD_FILE_H

#include <map>
#include <string>
#include <vector>

#include "support/extraction_file.h"

using FieldTexts = std::map<int, std::string>;  // internal field number -> line text

// The header line of a conversion type code (1 TP2, 5 CT2, 7 PF2): "#{TP2 V2024".
std::string ExtractionHeader(int conversionType);

// A full client block (as many data lines as the format has fields) holding each text
// on its field's line. A field the format does not carry fails the running test.
ClientLines ClientByField(int conversionType, const FieldTexts& fields);

// A whole extraction file of the given clients, each built by ClientByField.
std::string ExtractionByField(int conversionType, const std::vector<FieldTexts>& clients);

// Writes ExtractionByField to a temporary file and opens it with XferLdr; returns
// XferLdr's result. The caller releases the loader.
int OpenByField(int conversionType, const std::vector<FieldTexts>& clients);

// 1-based data line of a field in the format, 0 when the format does not carry it.
int LineOfField(int conversionType, int fieldNum);

#endif  // TESTS_SUPPORT_FIELD_FILE_H
