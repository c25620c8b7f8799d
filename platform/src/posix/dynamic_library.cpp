#include "platform/dynamic_library.hpp"

#include <dlfcn.h>

namespace platform {

namespace {
thread_local std::string library_error;

void remember_error() {
    const char* text = dlerror();
    library_error = text != nullptr ? text : "";
}
} // namespace

LibraryHandle open_library(const std::string& path) {
    LibraryHandle handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        remember_error();
    }
    return handle;
}

LibraryHandle find_loaded_library(const std::string& name) {
    LibraryHandle handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        remember_error();
    }
    return handle;
}

void* find_symbol(LibraryHandle library, const char* name) {
    if (library == nullptr) {
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        remember_error();
    }
    return symbol;
}

void close_library(LibraryHandle library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

std::string last_library_error() {
    return library_error;
}

const char* capture_tool_library_name() {
    return "librenderdoc.so";
}

} // namespace platform
