/*
 * Reports failed API calls and converts text between UTF-16 and UTF-8.
 */
#include "d3d12/d3d12_common.hpp"

#include <cstdio>
#include <cwchar>

namespace kestra {

void printD3D12Failure(const char* call, HRESULT result) {
    std::fprintf(stderr, "%s failed with error code 0x%lX.\n", call, static_cast<unsigned long>(result));
}

std::string narrowD3D12String(const wchar_t* text) {
    int length = static_cast<int>(std::wcslen(text));
    if (length == 0) {
        return {};
    }
    // The first call only measures. The length leaves out the terminator, so the size does too: a
    // lone "é" is 1 unit in and 2 bytes out.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::wstring wideD3D12String(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    // Counted in bytes, not characters.
    int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

} // namespace kestra
