// A texture's hash line: its text, copying the hash, and what "Replace" does
// for a zip pack, an outdated database, a file inside the pack and one outside.

#include "lanth/file_dialog.hpp"
#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"

#include "headless_imgui.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Lanth {
namespace {

// Records what the hash line asks of the texture cache.
class RecordingEditor : public TextureReplacementEditor {
public:
    bool replacementsEditable() override { return editable; }
    std::uint32_t databaseHashVersion() override { return hashVersion; }
    std::filesystem::path packDirectory() override { return directory; }
    // The entry is filled in whatever the result; the return value says whether it counts.
    bool findReplacement(std::uint64_t, ReplacementEntryView& found) override {
        found = entry;
        return hasEntry;
    }
    void addReplacement(std::uint64_t hash, const std::string& relativePath, std::uint32_t shift) override {
        // Paths are collected in a list, so a missing or repeated request is noticeable, while the
        // hash and shift keep just the latest values.
        added.push_back(relativePath);
        addedHash = hash;
        addedShift = shift;
    }
    void setReplacementShift(std::uint64_t, std::uint32_t) override {}
    void setReplacementOperation(std::uint64_t, std::uint32_t) override {}
    bool textureTMEM(std::uint64_t, std::uint64_t, std::vector<std::uint8_t>&) override { return false; }

    bool editable = true;
    // 5 is accepted as current; the outdated case uses 4.
    std::uint32_t hashVersion = 5;
    std::filesystem::path directory;
    bool hasEntry = false;
    ReplacementEntryView entry;
    std::vector<std::string> added;
    std::uint64_t addedHash = 0;
    std::uint32_t addedShift = 0;
};

// Answers every open dialog with one path and counts them.
class ChosenFile : public FileDialogProvider {
public:
    // The counter belongs to the fixture, because the provider itself is handed over to FileDialog
    // and cannot be asked later.
    ChosenFile(std::filesystem::path chosen, int* opened) : path(std::move(chosen)), count(opened) {}
    void initialize() override {}
    void finish() override {}
    std::filesystem::path pickFolder() override { return {}; }
    std::filesystem::path openFile(const std::vector<FileFilter>& filters) override {
        (*count)++;
        // gtest's ASSERT macros return without a value and so cannot be used in a function that
        // returns a path. Hence the expectation, with a check for emptiness before indexing.
        EXPECT_EQ(filters.size(), 1u);
        if (!filters.empty()) {
            EXPECT_EQ(filters[0].description, "Image Files");
            EXPECT_EQ(filters[0].extensions, "dds,png");
        }
        return path;
    }
    std::filesystem::path saveFile(const std::vector<FileFilter>&) override { return {}; }

private:
    std::filesystem::path path;
    int* count;
};

class HashLineTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t Hash = 0x0123456789ABCDEFull;

    HashLineTest() {
        // The test's name is part of the folder name, so tests of this fixture do not share a
        // pack.
        pack = std::filesystem::temp_directory_path() /
               ("lanth-hash-line-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only folders are created. The image files named by the tests do not exist, so their
        // paths are handled without the files being there.
        std::filesystem::create_directories(pack / "sub");
        editor.directory = pack;
        context.textureCache = &editor;
    }
    ~HashLineTest() override {
        // Drops the provider before the members are destroyed, since it points at dialogs.
        FileDialog::setProvider(nullptr);
        std::error_code error;
        // The overload with an error code does not throw, which matters in a destructor.
        std::filesystem::remove_all(pack, error);
    }

    void choose(const std::filesystem::path& file) {
        FileDialog::setProvider(std::make_unique<ChosenFile>(file, &dialogs));
    }

    // The shift of 2 is passed through to addReplacement().
    void drawLine() { DebuggerInspector::drawReplacementPopup(context, Hash, 2); }

    // Where a button of the line is: after the hash text and the buttons before it.
    ImVec2 button(int index) {
        const ImGuiStyle& style = ImGui::GetStyle();
        float x =
            style.WindowPadding.x + ImGui::CalcTextSize(replacementHashLabel(Hash).c_str()).x + style.ItemSpacing.x;
        const char* labels[] = {"Replace", "Copy hash"};
        for (int i = 0; i < index; i++) {
            x += ImGui::CalcTextSize(labels[i]).x + style.FramePadding.x * 2.0f + style.ItemSpacing.x;
        }
        return ImVec2(x + 4.0f, style.WindowPadding.y + ImGui::GetFontSize() / 2.0f + style.FramePadding.y);
    }

    // Clicks a button of the line and reports which of the three popups is open after.
    std::string clickAndOpenPopup(int index) {
        std::string open;
        // Text can be measured only once a frame has set the current font, and button() measures
        // before click() draws its first frame.
        imgui.idle();
        imgui.click(button(index), [&] { drawLine(); });
        imgui.frame([&] {
            drawLine();
            for (const char* name : {context.directoryOnlyPopup, context.outdatedPopup, context.errorPopup}) {
                // IsPopupOpen() hashes the name within the current window, so the question must be
                // asked inside the frame's body. Names are appended: an empty result means no
                // popup, and two open at once would match no expected name.
                if (ImGui::IsPopupOpen(name)) {
                    open += name;
                }
            }
        });
        return open;
    }

    test::HeadlessImGui imgui;
    RecordingEditor editor;
    ReplacementPopupContext context;
    std::filesystem::path pack;
    int dialogs = 0;
};

TEST_F(HashLineTest, ShowsSixteenDigits) {
    // Zero is padded to the full width, and letters come out in lower case.
    EXPECT_EQ(replacementHashLabel(0), "Hash: 0x0000000000000000");
    EXPECT_EQ(replacementHashLabel(Hash), "Hash: 0x0123456789abcdef");
}

TEST_F(HashLineTest, CopyHashPutsTheDigitsOnTheClipboard) {
    EXPECT_EQ(clickAndOpenPopup(1), "");
    EXPECT_EQ(test::HeadlessImGui::clipboard(), "0123456789abcdef");
    EXPECT_EQ(test::HeadlessImGui::clipboard().size(), 16u);
}

// The pack type is checked before a file is asked for, and an existing entry for the hash makes no
// difference.
TEST_F(HashLineTest, AZipPackCannotBeEdited) {
    editor.editable = false;
    editor.hasEntry = true;
    editor.entry.relativePath = "a.png";
    choose(pack / "sub" / "a.png");
    EXPECT_EQ(clickAndOpenPopup(0), "Replace directory only");
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(editor.added.empty());
}

TEST_F(HashLineTest, AnOutdatedDatabaseOpensNoDialog) {
    editor.hashVersion = 4;
    choose(pack / "sub" / "a.png");
    EXPECT_EQ(clickAndOpenPopup(0), "Replace outdated");
    // The version check also comes before the dialog.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(editor.added.empty());
}

TEST_F(HashLineTest, AFileInThePackIsAddedByItsRelativePath) {
    // The detour through ".." is normalised away, leaving a path relative to the pack with forward
    // slashes.
    choose(pack / "sub" / ".." / "sub" / "a.png");
    EXPECT_EQ(clickAndOpenPopup(0), "");
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(editor.added, std::vector<std::string>{"sub/a.png"});
    EXPECT_EQ(editor.addedHash, Hash);
    EXPECT_EQ(editor.addedShift, 2u);
}

TEST_F(HashLineTest, AFileOutsideThePackIsAnError) {
    // Resolves to a file beside the pack folder, so no relative path inside the pack can be
    // formed.
    choose(pack / ".." / "x.png");
    EXPECT_EQ(clickAndOpenPopup(0), "Replace error");
    EXPECT_TRUE(editor.added.empty());
}

TEST_F(HashLineTest, NoFileChosenDoesNothing) {
    choose({});
    EXPECT_EQ(clickAndOpenPopup(0), "");
    // The dialog did open; an empty answer is a cancellation and not an error.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(editor.added.empty());
}

// An empty result means "not in the pack". The path through one2 begins with the same characters
// as the pack, so comparing text prefixes would wrongly accept it; whole path components have to
// match. The pack folder itself is refused too.
TEST(ReplacementPathTest, RelativeToThePackOrNothing) {
    const std::filesystem::path pack = "/packs/one";
    struct Case {
        std::filesystem::path file;
        std::string expected;
    } cases[] = {
        {"/packs/one/a.png", "a.png"},
        {"/packs/one/sub/../b/c.dds", "b/c.dds"},
        {"/packs/x.png", ""},
        {"/packs/one/../one2/x.png", ""},
        {"/packs/one", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replacementPathInPack(c.file, pack), c.expected) << c.file;
    }
}

} // namespace
} // namespace Lanth
