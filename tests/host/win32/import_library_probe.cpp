// Run by ctest twice: next to qvrufx.dll ("present") and in a folder without it
// ("missing"). The library is linked as a host links it; qvrufx.dll must not be loaded
// until an AFR or NOA export first needs it, and where it cannot be loaded each export
// returns false and the process goes on. Exit status 0 when all holds.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "qvrxfrt2.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what);
  ++g_failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "present") != 0 && std::strcmp(argv[1], "missing") != 0)) {
    std::fprintf(stderr, "usage: import_library_probe present|missing\n");
    return 2;
  }
  bool present = std::strcmp(argv[1], "present") == 0;
  Check(GetModuleHandleA("qvrufx.dll") == nullptr, "qvrufx.dll is not loaded with the library");

  // The exports under their plain names, as a host looks them up.
  HMODULE library = GetModuleHandleA("qvrxfrt2.dll");
  const char* names[] = {"Xfer_T2", "XferT2_GetClientCount", "XferT2_GetNumberMerged",
                         "XferT2_SetCallBack", "XferT2_GenerateAFRKeywords",
                         "XferT2_GetRawXMLValue", "XferT2_GenerateNOA",
                         "XferT2_GenerateNOAKeywords", "XferT2_GetVersion"};
  for (const char* name : names) Check(GetProcAddress(library, name) != nullptr, name);

  char out[64] = "input";
  int outLength = static_cast<int>(sizeof out);
  bool results[] = {
      XferT2_GenerateAFRKeywords("a", 1, 'A', "b", out, &outLength),
      XferT2_GetRawXMLValue("a", 1, 'A', "b", out, &outLength),
      XferT2_GenerateNOAKeywords("a", 1, 'A', "b", out, &outLength),
      XferT2_GenerateNOA("a", 1, 'A', "b", out, &outLength),
  };
  // The stand-in import library answers true; without it every export answers false.
  for (bool result : results) Check(result == present, "export result");
  Check((GetModuleHandleA("qvrufx.dll") != nullptr) == present,
        "qvrufx.dll is loaded at the first AFR or NOA call when it is there");
  if (g_failures == 0) std::printf("import library %s: ok\n", argv[1]);
  return g_failures == 0 ? 0 : 1;
}
