#pragma once

// Shared by the Direct3D 12 back end (Windows build only): the API headers in
// the one order that works with mingw-w64, what the packaged headers lack,
// the failure report and handle arithmetic.

// mingw-w64's RPC headers must come first: the SDK's headers would otherwise
// ask them for a newer version than they declare.
#include <windows.h>
#include <rpc.h>
#include <rpcndr.h>

#include <directx/d3d12.h>
#include <dxgi1_6.h>
#include <dxguids/dxguids.h>

#include <cstdint>
#include <string>

namespace kestra {

// Not in the packaged headers: device memory that the CPU writes directly.
inline constexpr D3D12_HEAP_TYPE D3D12_HEAP_TYPE_GPU_UPLOAD_VALUE = static_cast<D3D12_HEAP_TYPE>(5);

// Prints "<call> failed with error code 0x<result>." on standard error.
void printD3D12Failure(const char* call, HRESULT result);

// Releases a COM object and clears the pointer; null is skipped.
template <typename Object>
void releaseD3D12(Object*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

constexpr std::uint64_t d3d12AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Adapter descriptions and debug names cross between UTF-16 and UTF-8.
std::string narrowD3D12String(const wchar_t* text);
std::wstring wideD3D12String(const std::string& text);

} // namespace kestra
