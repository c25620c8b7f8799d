#include "platform/dynamic_library.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <system_error>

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

namespace platform {

namespace {

struct ModuleSearch {
    std::uintptr_t address = 0;
    bool found = false;
    bool isProgram = false;
    std::string name;
};

int findModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address < start + segment.p_memsz) {
            search->found = true;
            // The program itself is listed without a name.
            search->isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
            search->name = search->isProgram ? std::string() : std::string(info->dlpi_name);
            return 1;
        }
    }
    return 0;
}

} // namespace

std::filesystem::path module_file_containing(const void* address, std::string& error) {
    ModuleSearch search;
    search.address = reinterpret_cast<std::uintptr_t>(address);
    dl_iterate_phdr(findModule, &search);
    if (!search.found) {
        error = "dl_iterate_phdr found no module at that address";
        return {};
    }
    if (!search.isProgram) {
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(search.name, ignored);
        return absolute.empty() ? std::filesystem::path(search.name) : absolute;
    }
    std::error_code failure;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "readlink of /proc/self/exe failed with error " + std::to_string(failure.value());
        return {};
    }
    return program;
}

} // namespace platform
