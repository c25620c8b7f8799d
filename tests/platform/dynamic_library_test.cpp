/*
 * Looks up libraries that are already loaded, finds symbols in them, and maps an address back to
 * the file of the module that holds it. The maths library serves as the known example, and its cos
 * as a known symbol. A handle that was found is given back with close_library, and a failure is
 * checked by reading last_library_error straight after the call that failed.
 */
#include "platform/dynamic_library.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

#ifdef _WIN32
constexpr const char* runtime_maths_library = "msvcrt.dll";
#else
constexpr const char* runtime_maths_library = "libm.so.6";
#endif

TEST(DynamicLibrary, FindsOnlyLibrariesAlreadyLoaded) {
    platform::LibraryHandle missing = platform::find_loaded_library("libzarn-not-a-library.so");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(platform::last_library_error().empty());

    // The C++ runtime brings the maths library in.
    platform::LibraryHandle maths = platform::find_loaded_library(runtime_maths_library);
    ASSERT_NE(maths, nullptr);
    EXPECT_NE(platform::find_symbol(maths, "cos"), nullptr);
    // A failed symbol lookup must leave a reason too, even though the library itself was found.
    EXPECT_EQ(platform::find_symbol(maths, "zarn_no_such_symbol"), nullptr);
    EXPECT_FALSE(platform::last_library_error().empty());
    platform::close_library(maths);
}

TEST(DynamicLibrary, OpeningAMissingFileFailsWithAReason) {
    EXPECT_EQ(platform::open_library("/nonexistent/libzarn-missing.so"), nullptr);
    EXPECT_NE(platform::last_library_error().find("libzarn-missing.so"), std::string::npos);
    // With glibc, a null handle given to dlsym means the default search, which could well find
    // cos. The null result expected here requires find_symbol to treat a null handle as no
    // library.
    EXPECT_EQ(platform::find_symbol(nullptr, "cos"), nullptr);
}

} // namespace

namespace {

int function_of_this_program() {
    return 38;
}

TEST(DynamicLibrary, ModuleFileOfAnAddressInTheProgram) {
    std::string error;
    const std::filesystem::path program =
        platform::module_file_containing(reinterpret_cast<const void*>(&function_of_this_program), error);
    ASSERT_FALSE(program.empty()) << error;
    EXPECT_TRUE(program.is_absolute());
    // Searching for the name inside the file name also accepts the .exe ending on Windows.
    EXPECT_NE(program.filename().string().find("platform_diagnostics_tests"), std::string::npos) << program;
    EXPECT_TRUE(std::filesystem::exists(program));
}

TEST(DynamicLibrary, ModuleFileOfAnAddressInALibrary) {
    platform::LibraryHandle maths = platform::find_loaded_library(runtime_maths_library);
    ASSERT_NE(maths, nullptr);
    std::string error;
    // The address of cos comes through the handle, so the lookup is done before the handle is
    // closed.
    const std::filesystem::path library = platform::module_file_containing(platform::find_symbol(maths, "cos"), error);
    platform::close_library(maths);
    ASSERT_FALSE(library.empty()) << error;
    // The first letter of the library name selects the expected part: msvcrt.dll gives msvcrt,
    // libm.so.6 gives libm. The short part still matches if the path names the file behind a
    // versioned link.
    EXPECT_NE(library.filename().string().find(runtime_maths_library[0] == 'm' ? "msvcrt" : "libm"), std::string::npos)
        << library;
}

} // namespace
