#include "lanth/dynamic_libraries.hpp"

#include "platform/dynamic_library.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using zarn::test::ScratchDir;

// The handle is closed before the result is returned, so the check keeps none for itself;
// afterwards only the pointer value is compared.
bool isLoaded(const std::filesystem::path& path) {
    platform::LibraryHandle handle = platform::find_loaded_library(path.string());
    platform::close_library(handle);
    return handle != nullptr;
}

// A folder holding the stand-in library under the given names.
void placeLibraries(const ScratchDir& dir, std::initializer_list<const char*> names) {
    // copy_file throws when the target exists, so a name may appear only once per folder.
    for (const char* name : names) {
        std::filesystem::copy_file(LANTH_FAKE_LIBRARY, dir / name);
    }
}

TEST(DynamicLibraries, TheShaderCompilerLibrariesAreRequired) {
    const Lanth::DynamicLibraries libraries;
    ASSERT_EQ(libraries.libraries.size(), 2u);
    EXPECT_EQ(libraries.libraries[0].name, "dxil.dll");
    EXPECT_TRUE(libraries.libraries[0].required);
    EXPECT_EQ(libraries.libraries[1].name, "dxcompiler.dll");
    EXPECT_TRUE(libraries.libraries[1].required);
}

TEST(DynamicLibraries, LoadsEveryLibraryFromTheFolder) {
    ScratchDir dir;
    placeLibraries(dir, {"dxil.dll", "dxcompiler.dll"});
    EXPECT_TRUE(Lanth::DynamicLibraries().loadFrom(dir.path()));
    EXPECT_TRUE(isLoaded(dir / "dxil.dll"));
    EXPECT_TRUE(isLoaded(dir / "dxcompiler.dll"));
}

// The missing dxil.dll comes first in the list, so dxcompiler.dll must stay unloaded although it
// is present.
TEST(DynamicLibraries, AMissingRequiredLibraryStopsTheLoading) {
    ScratchDir dir;
    placeLibraries(dir, {"dxcompiler.dll"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Lanth::DynamicLibraries().loadFrom(dir.path()));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("with path " + (dir / "dxil.dll").string() + " failed"), std::string::npos) << message;
    EXPECT_EQ(message.find("dxcompiler"), std::string::npos) << message;
    EXPECT_FALSE(isLoaded(dir / "dxcompiler.dll")) << "not tried";
}

TEST(DynamicLibraries, AMissingOptionalLibraryIsSkipped) {
    ScratchDir dir;
    placeLibraries(dir, {"present.so"});
    Lanth::DynamicLibraries libraries;
    // Replaces the default list, so neither shader compiler library is needed here.
    libraries.libraries = {{"absent.so", false}, {"present.so", true}};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(libraries.loadFrom(dir.path()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(isLoaded(dir / "present.so"));
}

TEST(DynamicLibraries, TheFolderIsThatOfTheModuleHoldingTheRenderer) {
    // The renderer is linked into this test program.
    char program[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(length, 0);
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    EXPECT_EQ(Lanth::DynamicLibraries::moduleFolder(), folder);
    // The failure expected below depends on this library being absent beside the program.
    ASSERT_FALSE(std::filesystem::exists(folder / "dxil.dll"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Lanth::DynamicLibraries().load());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find((folder / "dxil.dll").string()), std::string::npos) << message;
}

} // namespace
