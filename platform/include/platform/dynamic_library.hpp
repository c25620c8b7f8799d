#pragma once

#include <filesystem>
#include <string>

namespace platform {

using LibraryHandle = void*;

// Loads a library by path or name. Null on failure; the reason is in last_library_error.
LibraryHandle open_library(const std::string& path);

// The library when it is already loaded in the process under that name, null otherwise; never
// loads it. A non-null handle must be closed like an opened one.
LibraryHandle find_loaded_library(const std::string& name);

void* find_symbol(LibraryHandle library, const char* name);

void close_library(LibraryHandle library);

std::string last_library_error();

// Full file name of the module (the program or a shared library) whose code holds
// the address. Empty on failure, with error naming the failed call and its error code.
std::filesystem::path module_file_containing(const void* address, std::string& error);

// File name of the frame-capture tool's library on this system.
const char* capture_tool_library_name();

} // namespace platform
