// The call record of the stand-in import library and the result its operations give.
// State of this library only, reached through the functions of ufx_calls.h.
#include "qvrufx/ufx_calls.h"

#include <utility>

#include "platform/platform.h"

namespace {
std::vector<UfxCall> g_calls;  // calls since the last clear, oldest first
bool g_bResult = true;         // result of the three operations
}  // namespace

const std::vector<UfxCall>& QvUfxCalls() { return g_calls; }

void QvUfxClearCalls() { g_calls.clear(); }

void QvUfxSetResult(bool result) { g_bResult = result; }

bool QvUfxResult() { return g_bResult; }

void QvUfxRecord(UfxCall call) {
  call.m_nComInits = QvCoInitializeCount();
  call.m_nComUninits = QvCoUninitializeCount();
  g_calls.push_back(std::move(call));
}
