/*
 * Checks the Windows side of the platform layer: the local data folder, errors from opening a
 * folder, console streams and COM start-up. Whatever would change the process's console or
 * standard handles runs in a child, and COM runs on threads made for it, as its state belongs to a
 * thread.
 */
#include "platform/console.hpp"
#include "platform/folders.hpp"
#include "platform/com.hpp"

#include "eventually.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

TEST(LocalAppDataFolderWindows, IsTheUsersLocalKnownFolder) {
    const std::filesystem::path folder = platform::local_app_data_folder();
    ASSERT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // The environment names the same folder independently; equivalent compares the directories
    // themselves, so a different spelling of the path does not matter.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(std::filesystem::equivalent(folder, local)) << folder;
}

// The shell is asked on a thread of its own; a folder it cannot open is told
// with the shell's error, after the call has returned.
TEST(OpenFolderWindows, AFolderTheShellCannotOpenIsToldWithItsError) {
    struct Told {
        std::mutex mutex;
        std::string why;
    };
    // The callback holds a share of its own, so the text and its mutex outlive this body even if
    // the answer comes after the wait has given up.
    const auto told = std::make_shared<Told>();
    platform::open_folder("C:\\no such folder\\anywhere", [told](const std::string& why) {
        std::lock_guard lock(told->mutex);
        told->why = why;
    });
    const auto why = [&] {
        std::lock_guard lock(told->mutex);
        return told->why;
    };
    ASSERT_TRUE(zarn::test::eventually([&] { return !why().empty(); }));
    // ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, as the shell finds it.
    EXPECT_TRUE(why() == "the system could not open it (error 2)" || why() == "the system could not open it (error 3)")
        << why();
}

TEST(ConsoleWindowsDeathTest, AConsoleOfItsOwnTakesBothStreams) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both streams start on pipes; a headless console may refuse writes, so check where they lead.
    EXPECT_EXIT(
        {
            FreeConsole();
            if (!platform::open_console()) {
                // 3 tells that no console was opened, 4 that a stream leads elsewhere.
                std::_Exit(3);
            }
            const auto kind = [](FILE* stream) {
                // Goes from the stream to its descriptor and on to the system handle; a pipe would
                // give FILE_TYPE_PIPE.
                return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
            };
            std::_Exit(kind(stdout) == FILE_TYPE_CHAR && kind(stderr) == FILE_TYPE_CHAR ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ConsoleWindowsDeathTest, StreamsAreMissingOnlyWhenBothHandlesAreGone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both null and INVALID_HANDLE_VALUE count as gone, but one lost stream is not enough.
    EXPECT_EXIT(
        {
            SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
            const bool one_gone = platform::standard_streams_missing();
            SetStdHandle(STD_ERROR_HANDLE, INVALID_HANDLE_VALUE);
            std::_Exit(!one_gone && platform::standard_streams_missing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ComWindows, AThreadStartedMultithreadedIsUsableAndOwesNoStop) {
    std::thread worker([] {
        // The thread already has COM, so start_com leaves nothing to undo and the only
        // CoUninitialize pairs with this call.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        const platform::ComStart start = platform::start_com();
        EXPECT_TRUE(start.usable);
        EXPECT_FALSE(start.must_stop);
        CoUninitialize();
    });
    worker.join();
    // Here start_com is what starts COM, so the caller owes stop_com.
    std::thread fresh([] {
        const platform::ComStart start = platform::start_com();
        EXPECT_TRUE(start.usable);
        EXPECT_TRUE(start.must_stop);
        platform::stop_com();
    });
    fresh.join();
}

} // namespace
