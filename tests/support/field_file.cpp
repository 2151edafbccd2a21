// Test support: extraction files built from field-number-to-text maps through the
// formats' field sequence tables.
#include "support/field_file.h"

#include <gtest/gtest.h>

#include "converters/field_sequences.h"
#include "extract/loader.h"

namespace {

// Places each field's text on the data line given by its position in the conversion type's field
// sequence, then joins the client blocks under a header. ExtractionByField chains these steps;
// OpenByField also writes the result to disk and passes it to XferLdr.
struct TypeName {
  int conversionType;  // conversion type code
  const char* name;    // header type text
};

const TypeName kTypeNames[] = {{CONV_TP2, "TP2"}, {CONV_CT2, "CT2"}, {CONV_PF2, "PF2"}};

std::vector<int> SequenceOf(int conversionType) {
  std::vector<int> fields(MAX_SEQUENCE_FIELDS);
  // The buffer starts at the maximum size and is cut to the count returned here.
  unsigned n = ExpandFieldRanges(FieldRangesOf(conversionType), fields.data(), MAX_SEQUENCE_FIELDS);
  fields.resize(n);
  return fields;
}

}  // namespace

std::string ExtractionHeader(int conversionType) {
  for (const TypeName& t : kTypeNames)
    if (t.conversionType == conversionType) return std::string("#{") + t.name + " V2024";
  ADD_FAILURE() << "no conversion type " << conversionType;
  return "#{XYZ V2024";
}

// Lines count from 1, so 0 means absent: in a sequence 5, 9, 12, field 9 gives 2.
int LineOfField(int conversionType, int fieldNum) {
  std::vector<int> seq = SequenceOf(conversionType);
  for (size_t k = 0; k < seq.size(); ++k)
    if (seq[k] == fieldNum) return static_cast<int>(k + 1);
  return 0;
}

ClientLines ClientByField(int conversionType, const FieldTexts& fields) {
  std::vector<int> seq = SequenceOf(conversionType);
  ClientLines client;
  // Fields left out, even trailing ones, still get their empty line.
  client.lines = static_cast<int>(seq.size());
  for (const auto& [field, text] : fields) {
    int line = LineOfField(conversionType, field);
    if (line == 0) {
      // Non-fatal, so the remaining fields are still placed.
      ADD_FAILURE() << "conversion type " << conversionType << " carries no field " << field;
      continue;
    }
    client.text[line] = text;
  }
  return client;
}

std::string ExtractionByField(int conversionType, const std::vector<FieldTexts>& clients) {
  std::vector<ClientLines> blocks;
  for (const FieldTexts& c : clients) blocks.push_back(ClientByField(conversionType, c));
  return BuildExtraction(ExtractionHeader(conversionType), blocks);
}

// The file name is fixed, so a second call within one test overwrites the first file.
int OpenByField(int conversionType, const std::vector<FieldTexts>& clients) {
  std::string path = WriteTempFile("clients.txt", ExtractionByField(conversionType, clients));
  return XferLdr(path.c_str());
}
