#include "platform/com.hpp"

#include <windows.h>

#include <objbase.h>

namespace platform {

ComStart start_com() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (result == RPC_E_CHANGED_MODE) {
        return {true, false};
    }
    // S_FALSE (started before in the same mode) also owes a stop.
    return {SUCCEEDED(result), SUCCEEDED(result)};
}

void stop_com() {
    CoUninitialize();
}

} // namespace platform
