/*
 * Checks how the controls file is read into the profile registry and written back. Most tests
 * write JSON text to a scratch folder, load it into a registry that has just been reset, and
 * compare the profiles, bindings and controller entries with what the text should give. Others
 * save the registry and look at the file, its backup, its temporary name and the copy kept of a
 * damaged file. Built-in profiles take index 0 for the keyboard and 1 for the controller, so the
 * first profile a file adds is number 2. Bad input costs as little as possible: a slot, an entry
 * or an identity is lost and the rest is still read.
 */
#include "zarninput/controls_file.hpp"

#include "input_fixture.hpp"
#include "scratch_files.hpp"
#include "zarn/config/settings_file.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace zarninput;
using nlohmann::json;
using zarn::test::read_text;
using zarn::test::ScratchDir;
using zarn::test::write_text;

class ControlsFile : public test::InputTest {
protected:
    // Must stay declared before the path below, which is built from it: members are initialised in
    // the order of their declaration.
    ScratchDir dir;
    std::filesystem::path file = dir / "controls.json";

    // A fresh process's registry reading the file.
    bool reload(const std::filesystem::path& path) {
        // The reset comes first, so nothing an earlier load or save left in memory can make a test
        // pass. The UI services are installed again before the load runs.
        reset_input_layer();
        set_ui_services(test::recording_ui_services());
        return load_controls(path);
    }
    // Replaces only the main file. A backup that an earlier save left in the folder stays there
    // and can still be picked up by the load.
    bool reload_text(const std::string& text) {
        write_text(file, text);
        return reload(file);
    }
    static InputMappings defaults_of(InputDevice device) { return test::default_profile_mappings(device); }
    // Collected in index order, so the position in the result is the profile's index and two lists
    // can be compared place by place.
    static std::vector<InputProfile> all_profiles() {
        std::vector<InputProfile> profiles;
        for (std::int32_t i = 0; i < get_profile_count(); i++) {
            profiles.push_back(get_profile(i));
        }
        return profiles;
    }
};

bool same(const InputProfile& a, const InputProfile& b) {
    return a.key == b.key && a.name == b.name && a.device == b.device && a.custom == b.custom &&
           a.mappings == b.mappings;
}

TEST_F(ControlsFile, NoFileAndNoBackupGiveTheDefaults) {
    EXPECT_FALSE(reload(file));
    // Only the two built-ins exist, which is why later tests expect a file's first own profile at
    // index 2.
    ASSERT_EQ(get_profile_count(), 2);
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
    EXPECT_EQ(get_profile_mappings(1), defaults_of(InputDevice::Controller));
    EXPECT_EQ(get_player_profile(0, InputDevice::Keyboard), 0);
}

TEST_F(ControlsFile, AFileThatDoesNotParseFallsBackToItsBackup) {
    // Cut off inside the array, so the parse fails and the load turns to the backup. It then
    // returns true, as the profiles did come from a file.
    write_text(file, "{\"version\": 3, \"profiles\": [");
    write_text((dir / "controls.json.bak"),
               R"({"version": 3, "profiles": [{"key": "from_backup", "name": "B", "device": "Keyboard"}],
                   "controllers": []} trailing text is ignored)");
    EXPECT_TRUE(reload(file));
    EXPECT_EQ(find_profile("from_backup"), 2);
}

TEST_F(ControlsFile, SavedProfilesAndControllersComeBackInANewProcess) {
    const std::int32_t custom = add_profile("my_keys", "My keys", InputDevice::Keyboard, true);
    const std::int32_t pad_profile = add_profile("my_pad", "My pad", InputDevice::Controller, true);
    const std::int32_t player = get_or_add_keyboard_player_profile(0);
    set_binding(custom, GameInput::A, 0, {InputType::Keyboard, 30});
    // Neither a named type nor an id that could ever press, but the file has to carry it through
    // unchanged.
    set_binding(custom, GameInput::A, 1, {static_cast<InputType>(7), -12});
    set_binding(pad_profile, GameInput::TAB_RIGHT_MENU, 1, {InputType::ControllerAxis, -6});
    // An emptied slot of a built-in must come back empty and not be filled with the default again.
    set_binding(0, GameInput::START, 0, {});
    ControllerGuid guid{0, "SN-1", 1118, 654, 273, 4321};
    guid.hash = controller_guid_hash(guid);
    assign_controller_profile(guid, pad_profile);
    ControllerGuid second{0, "", 16, 255, 1, 0};
    second.hash = controller_guid_hash(second);
    // The entry joins a controller to a keyboard player's profile; the devices need not match for
    // it to be saved and read back.
    assign_controller_profile(second, player);
    ASSERT_TRUE(save_controls(file));

    const std::vector<InputProfile> saved = all_profiles();
    const std::vector<ControllerEntry> entries = get_controller_entries();
    const std::filesystem::path copy = dir / "again.json";
    // The loading side runs in a child process, which has none of this registry's state. A failed
    // expectation there would not reach this process, so a number carries the result: 1 for the
    // load, 2 and 3 for the profiles, 4 and 5 for the controller entries, 6 for the custom list or
    // the second save.
    const int status = zarn::test::run_in_child([&] {
        if (!reload(file)) {
            return 1;
        }
        const std::vector<InputProfile> loaded = all_profiles();
        if (loaded.size() != saved.size()) {
            return 2;
        }
        for (std::size_t i = 0; i < saved.size(); i++) {
            if (!same(loaded[i], saved[i])) {
                return 3;
            }
        }
        const std::vector<ControllerEntry> read = get_controller_entries();
        if (read.size() != entries.size()) {
            return 4;
        }
        for (std::size_t i = 0; i < read.size(); i++) {
            if (read[i].guid.hash != entries[i].guid.hash || read[i].guid.serial != entries[i].guid.serial ||
                read[i].profile != entries[i].profile) {
                return 5;
            }
        }
        // Only one profile is listed: the other custom one belongs to a controller, and the
        // keyboard player's profile is not marked as custom.
        return get_custom_profiles(InputDevice::Keyboard) == std::vector<std::int32_t>{custom} && save_controls(copy)
                   ? 0
                   : 6;
    });
    EXPECT_EQ(status, 0);
    // Loading and saving again gives the same bytes, so repeated runs do not slowly change the
    // file.
    EXPECT_EQ(read_text(copy), read_text(file));
}

TEST_F(ControlsFile, ASavedPadIsRecognisedAgain) {
    test::VirtualPad& pad = plug(0x0ACE, 0x0003, "Saved Pad");
    // Plugging the pad in has already given it a profile, which is looked up here by its handle.
    const std::int32_t own = find_controller_profile(pad.handle());
    set_binding(own, GameInput::B, 0, {InputType::ControllerButton, 15});
    ASSERT_TRUE(save_controls(file));
    pads.clear();
    // Events still queued for the old pad would otherwise be handled by the new registry and
    // disturb the count taken below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    ASSERT_TRUE(reload(file));
    // Taken after the load and before the pad returns. An unchanged count then means that the pad
    // was matched to its saved entry and got no second profile.
    const std::int32_t count = get_profile_count();
    test::VirtualPad& again = plug(0x0ACE, 0x0003, "Saved Pad");
    EXPECT_EQ(get_profile_count(), count);
    EXPECT_EQ(find_controller_profile(again.handle()), own);
    EXPECT_EQ(get_binding(own, GameInput::B, 0), (InputField{InputType::ControllerButton, 15}));
}

TEST_F(ControlsFile, TheFileKeepsItsMembersInKeyOrder) {
    ControllerGuid guid{0, "S", 1, 2, 3, 4};
    guid.hash = controller_guid_hash(guid);
    assign_controller_profile(guid, 1);
    ASSERT_TRUE(save_controls(file));
    const std::string text = read_text(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(0, 6), "{\n    ");
    EXPECT_NE(text.back(), '\n');
    const json document = json::parse(text);
    // Parsing the text and writing it with an indent of 4 gives the same bytes, which fixes the
    // member order, the spacing and the missing final newline in one comparison.
    EXPECT_EQ(document.dump(4), text);

    // Looks for each key from the place where the one before was found, so the keys must appear in
    // this order, though others may lie between them. It does not look at nesting, so the starting
    // offset has to be chosen to skip earlier objects with the same member names.
    auto in_order = [&](std::vector<std::string> keys, std::size_t from) {
        std::size_t at = from;
        for (const std::string& key : keys) {
            const std::size_t next = text.find("\"" + key + "\":", at);
            if (next == std::string::npos) {
                return false;
            }
            at = next;
        }
        return true;
    };
    EXPECT_TRUE(in_order({"controllers", "profiles", "version"}, 0));
    EXPECT_TRUE(in_order({"guid", "crc16", "product", "serial", "vendor", "version", "profile"}, 0));
    const std::size_t profiles = text.find("\"profiles\"");
    EXPECT_TRUE(in_order({"custom", "device", "key", "mappings", "A", "B", "BACK_MENU", "C_DOWN", "name"}, profiles));
    EXPECT_EQ(document["version"], 3);
    // Both slots are written even if the second is empty; an empty one is type 0 with id 0.
    EXPECT_EQ(document["profiles"][0]["mappings"]["A"],
              json::parse(R"([{"input_id": 44, "input_type": 1}, {"input_id": 0, "input_type": 0}])"));
    EXPECT_EQ(document["profiles"][1]["device"], "Controller");
    // The entry names the profile by its key and not by its index, so it does not depend on the
    // order of the profiles.
    EXPECT_EQ(document["controllers"][0]["profile"], "controller_sp");
    EXPECT_EQ(document["profiles"][0]["mappings"].size(), 24u);
}

TEST_F(ControlsFile, TheOldForm) {
    EXPECT_TRUE(reload_text(R"({"keyboard": {"A": [{"input_type": 1, "input_id": 4}]}, "other": 1})"));
    InputMappings expected = defaults_of(InputDevice::Keyboard);
    // Index 4 is A. The file's single binding replaces both default slots, so the second one ends
    // up empty, while the inputs the file does not name keep their defaults.
    expected[4] = {InputField{InputType::Keyboard, 4}, InputField{}};
    EXPECT_EQ(get_profile_mappings(0), expected);
    EXPECT_EQ(get_profile_mappings(1), defaults_of(InputDevice::Controller));
    EXPECT_EQ(get_profile_count(), 2);

    // A document that is no object at all: both built-ins get their defaults.
    EXPECT_TRUE(reload_text("[1, 2]"));
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
    EXPECT_EQ(get_profile_mappings(1), defaults_of(InputDevice::Controller));
}

TEST_F(ControlsFile, AnyVersionSelectsTheCurrentForm) {
    // The presence of the member decides and not its value: even a string selects the form with a
    // list of profiles. The empty mappings object then leaves every input at its default.
    for (const char* version : {"1", "2", "7", "\"three\""}) {
        EXPECT_TRUE(reload_text(std::string(R"({"version": )") + version + R"(, "controllers": [],
            "profiles": [{"key": "k", "name": "N", "device": "Keyboard", "mappings": {}}]})"));
        EXPECT_EQ(find_profile("k"), 2) << version;
        EXPECT_EQ(get_profile_mappings(2), defaults_of(InputDevice::Keyboard)) << version;
    }
}

TEST_F(ControlsFile, DevicesOfProfileEntries) {
    EXPECT_TRUE(reload_text(R"({"version": 3, "controllers": [], "profiles": [
        {"key": "odd", "name": "Odd", "device": "Gamepad"},
        {"key": "number", "name": "Number", "device": 1},
        {"key": "none", "name": "None"},
        {"key": "", "name": "No key", "device": "Keyboard"},
        {"key": "noname", "device": "Keyboard"},
        {"key": "kb", "name": "Kb", "device": "Keyboard", "custom": true}]})"));
    // Whatever is not the string "Keyboard" counts as a controller, be it another word or a
    // number, and the default mappings follow that choice.
    EXPECT_EQ(get_profile(find_profile("odd")).device, InputDevice::Controller);
    EXPECT_EQ(get_profile(find_profile("number")).device, InputDevice::Controller);
    EXPECT_EQ(get_profile_mappings(find_profile("odd")), defaults_of(InputDevice::Controller));
    // A device of an odd value is accepted, but an entry without the member is dropped, and so is
    // one without a name.
    EXPECT_EQ(find_profile("none"), -1);
    EXPECT_EQ(find_profile(""), -1);
    EXPECT_EQ(find_profile("noname"), -1);
    EXPECT_EQ(get_custom_profiles(InputDevice::Keyboard), (std::vector<std::int32_t>{find_profile("kb")}));
    // The two built-ins plus "odd", "number" and "kb"; the dropped entries leave no gap in the
    // numbering.
    EXPECT_EQ(get_profile_count(), 5);
}

TEST_F(ControlsFile, BindingsAsTheFileHoldsThem) {
    EXPECT_TRUE(reload_text(R"({"version": 3, "controllers": [], "profiles": [
        {"key": "p", "name": "P", "device": "Keyboard", "mappings": {
            "A": [{"input_type": 1, "input_id": 5}, {"input_type": 1, "input_id": 6}, {"input_type": 1, "input_id": 7}],
            "B": [{"input_type": 3, "input_id": 2}],
            "Z": [{"input_type": 2.9, "input_id": true}, {"input_type": -4.7, "input_id": false}],
            "L": {"input_type": 1, "input_id": 9},
            "R": [],
            "NOT_AN_INPUT": [{"input_type": 1, "input_id": 9}]}}]})"));
    const std::int32_t p = find_profile("p");
    const InputMappings defaults = defaults_of(InputDevice::Keyboard);
    const InputMappings m = get_profile_mappings(p);
    // There are two slots for each input, so the third binding of the list is ignored.
    EXPECT_EQ(m[4], (std::array<InputField, 2>{InputField{InputType::Keyboard, 5}, {InputType::Keyboard, 6}}));
    EXPECT_EQ(m[5], (std::array<InputField, 2>{InputField{InputType::ControllerButton, 2}, {}}));
    // Numbers are cut towards zero and booleans count as 1 and 0: 2.9 becomes 2, true becomes 1,
    // and -4.7 becomes -4, which is stored as its unsigned 32-bit pattern.
    EXPECT_EQ(m[6], (std::array<InputField, 2>{InputField{static_cast<InputType>(2), 1},
                                               {static_cast<InputType>(static_cast<std::uint32_t>(-4)), 0}}));
    EXPECT_EQ(m[7], defaults[7]);                   // not an array: defaults
    EXPECT_EQ(m[8], (std::array<InputField, 2>{})); // an empty array keeps the new profile's empty slots
    EXPECT_EQ(m[0], defaults[0]);                   // missing: defaults
}

TEST_F(ControlsFile, ControllerEntriesNeedAKnownProfileAndAWholeIdentity) {
    EXPECT_TRUE(reload_text(R"({"version": 3, "profiles": [{"key": "pad", "name": "Pad", "device": "Controller"}],
        "controllers": [
            {"guid": {"serial": "a", "vendor": 16, "product": 255, "version": 1, "crc16": 0}, "profile": "pad"},
            {"guid": {"serial": "b", "vendor": 17, "product": 255, "version": 1, "crc16": 0}, "profile": "nobody"},
            {"guid": {"serial": "c", "vendor": 18, "product": 255, "version": 1}, "profile": "pad"},
            {"guid": {"serial": 5, "vendor": 19, "product": 255, "version": 1, "crc16": 0}, "profile": "pad"},
            {"guid": {"serial": "d", "vendor": "20", "product": 255, "version": 1, "crc16": 0}, "profile": "pad"},
            {"guid": "SERIAL__VID_21", "profile": "pad"},
            {"guid": {"serial": "e", "vendor": 22, "product": 255, "version": 1, "crc16": 0}, "profile": 2},
            "not an object",
            {"guid": {"serial": "f", "vendor": 23, "product": 1, "version": 2, "crc16": 3}, "profile": "keyboard_sp"}]})"));
    const std::vector<ControllerEntry> entries = get_controller_entries();
    // Of the nine entries only the first and the last count. The others name an unknown profile,
    // lack a number, have a member of the wrong kind, or are no object at all.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].guid.serial, "a");
    // The file holds no hash; it is worked out from the serial and the four numbers while loading.
    EXPECT_EQ(entries[0].guid.hash, 0x307f47116f91e34eull);
    EXPECT_EQ(entries[0].profile, find_profile("pad"));
    // Index 0 is the built-in keyboard profile, so a built-in can be named here, and one for
    // another device too.
    EXPECT_EQ(entries[1].profile, 0);
}

// A number past the double range reads as the largest double of its sign: a
// binding saturates it like any number past the 32-bit range, an identity
// holding it is dropped, and the rest of the file is read.
TEST_F(ControlsFile, ANumberBeyondTheDoubleRangeCostsNothingElse) {
    EXPECT_TRUE(reload_text(R"({"version": 3, "profiles": [
        {"key": "huge", "name": "H", "device": "Keyboard", "mappings": {
            "A": [{"input_type": 1, "input_id": 1e400}, {"input_type": -1e400, "input_id": -1e999}],
            "B": [{"input_type": 1, "input_id": 7}]}},
        {"key": "plain", "name": "P", "device": "Controller", "mappings": {"A": [{"input_type": 3, "input_id": 2}]}}],
        "controllers": [
            {"guid": {"serial": "a", "vendor": 1e400, "product": 1, "version": 1, "crc16": 0}, "profile": "plain"},
            {"guid": {"serial": "b", "vendor": 16, "product": 2, "version": 1, "crc16": 0}, "profile": "plain"}]})"));
    const InputMappings huge = get_profile_mappings(find_profile("huge"));
    // 1e400 is first brought down to the largest double and then to 2147483647. On the negative
    // side it stops at -2147483648, which is 0x80000000 as an unsigned type. The id is written as
    // a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(huge[4], (std::array<InputField, 2>{InputField{InputType::Keyboard, 2147483647},
                                                  {static_cast<InputType>(0x80000000u), -2147483647 - 1}}));
    EXPECT_EQ(huge[5][0], (InputField{InputType::Keyboard, 7}));
    EXPECT_EQ(get_profile_mappings(find_profile("plain"))[4][0], (InputField{InputType::ControllerButton, 2}));
    const std::vector<ControllerEntry> entries = get_controller_entries();
    // The identity with the huge vendor is dropped and not saturated as a binding is, and the one
    // after it is still read.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].guid.serial, "b");
}

// A type is stored as the unsigned 32-bit value it is, so whatever a file gave
// it (a negative number is its two's complement, numbers past the range are
// saturated) saves and reads back unchanged.
TEST_F(ControlsFile, BindingTypesOfTheWholeUnsigned32BitRangeReadBackAsSaved) {
    // Negative numbers stop at -2147483648 and positive ones at 4294967295, so the two ends of the
    // range differ in size. -7.9 is cut to -7 and then wraps to 0xFFFFFFF9, and both -2147483648
    // and 2147483648 end up as 0x80000000.
    const std::pair<const char*, std::uint32_t> types[] = {
        {"-5", 0xFFFFFFFBu},          {"-2147483648", 0x80000000u},
        {"-2147483649", 0x80000000u}, {"-1e400", 0x80000000u},
        {"2147483648", 0x80000000u},  {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},  {"1e400", 0xFFFFFFFFu},
        {"-7.9", 0xFFFFFFF9u},        {"18446744073709551615", 0xFFFFFFFFu},
    };
    std::string mappings;
    // Each case gets an input of its own, case i under the input with number i, so one load covers
    // the table. It therefore cannot grow beyond the number of inputs.
    for (std::size_t i = 0; i < std::size(types); i++) {
        mappings += (i == 0 ? "\"" : ", \"") + get_game_input_enum_name(static_cast<GameInput>(i)) +
                    "\": [{\"input_type\": " + types[i].first + ", \"input_id\": 3}]";
    }
    ASSERT_TRUE(reload_text(R"({"version": 3, "controllers": [], "profiles": [
        {"key": "t", "name": "T", "device": "Keyboard", "mappings": {)" +
                            mappings + "}}]}"));
    // The first round checks what the text gave, the second what the save at the end of the first
    // round wrote.
    for (int round = 0; round < 2; round++) {
        const InputMappings m = get_profile_mappings(find_profile("t"));
        for (std::size_t i = 0; i < std::size(types); i++) {
            EXPECT_EQ(m[i][0], (InputField{static_cast<InputType>(types[i].second), 3})) << types[i].first;
        }
        ASSERT_TRUE(save_controls(file));
        ASSERT_TRUE(reload(file));
    }
}

TEST_F(ControlsFile, IdentityNumbersOutsideTheUnsigned32BitRangeDropOnlyThatIdentity) {
    struct Case {
        const char* number;
        bool kept;
        std::uint32_t field;
    };
    // The range is checked before the fraction is cut off: -0.5 is refused although it would cut
    // to 0, while 4294967295.5 is kept as 4294967295. Negative zero counts as 0.
    const Case cases[] = {
        {"1e20", false, 0},
        {"-5.5", false, 0},
        {"4294967296", false, 0},
        {"18446744073709551616", false, 0},
        {"18446744073709551615", false, 0},
        {"-1", false, 0},
        {"-0.5", false, 0},
        {"4294967296.0", false, 0},
        {"1e400", false, 0},
        {"4294967295", true, 4294967295u},
        {"4294967295.5", true, 4294967295u},
        {"5.5", true, 5},
        {"0", true, 0},
        {"-0.0", true, 0},
    };
    for (const char* member : {"vendor", "product", "version", "crc16"}) {
        std::string controllers;
        for (std::size_t i = 0; i < std::size(cases); i++) {
            // Every identity differs in its serial and one other number, so none
            // shares another's entry.
            json guid = {{"serial", std::to_string(i)}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}};
            // The number that varies must not be the one under test, whose text is replaced below,
            // so vendor steps in when crc16 has its turn.
            guid[std::string(member) == "crc16" ? "vendor" : "crc16"] = 100 + i;
            std::string text = guid.dump();
            const std::string key = std::string("\"") + member + "\":";
            // The number is swapped in the text and not in the JSON value, because a value could
            // not hold 1e400 or keep the spelling of 4294967296.0. The position is just behind the
            // colon, and the replaced part runs up to the next comma or closing brace.
            const std::size_t at = text.find(key) + key.size();
            text.replace(at, text.find_first_of(",}", at) - at, cases[i].number);
            controllers += (i == 0 ? "" : ",") + std::string(R"({"profile": "controller_sp", "guid": )") + text + "}";
        }
        ASSERT_TRUE(reload_text(R"({"version": 3, "profiles": [], "controllers": [)" + controllers + "]}")) << member;
        const std::vector<ControllerEntry> entries = get_controller_entries();
        // Kept identities appear in the order of the file, so this index moves on only for cases
        // that should have survived. The size check after the loop finds an identity that should
        // have been dropped.
        std::size_t next = 0;
        for (std::size_t i = 0; i < std::size(cases); i++) {
            if (!cases[i].kept) {
                continue;
            }
            ASSERT_LT(next, entries.size()) << member << " " << cases[i].number;
            const ControllerGuid& guid = entries[next++].guid;
            EXPECT_EQ(guid.serial, std::to_string(i)) << member;
            const std::uint32_t field = std::string(member) == "vendor"    ? guid.vendor
                                        : std::string(member) == "product" ? guid.product
                                        : std::string(member) == "version" ? guid.version
                                                                           : guid.crc16;
            EXPECT_EQ(field, cases[i].field) << member << " " << cases[i].number;
        }
        EXPECT_EQ(entries.size(), next) << member;
    }
}

TEST_F(ControlsFile, ADamagedFileIsReportedAndKeptWhereNoSaveReachesIt) {
    const std::string damaged = "{\"version\": 3, \"profiles\": [{\"key\": \"mine\"";
    write_text(file, damaged);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reload(file));
    const std::string printed = testing::internal::GetCapturedStderr();
    // One line for one damaged file, and it has to show the full path in quotes.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("\"" + file.string() + "\""), std::string::npos) << printed;
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
    // Two saves, because each one moves the current file to the backup name. After the second the
    // damaged text would be gone if the backup were its only copy.
    ASSERT_TRUE(save_controls(file));
    ASSERT_TRUE(save_controls(file));
    EXPECT_EQ(read_text(dir / "controls.json.damaged"), damaged);
    EXPECT_NE(read_text(dir / "controls.json.bak"), damaged);

    // So is one above the size limit, unparsed though it would read.
    const std::string valid = R"({"version": 3, "profiles": [{"key": "big", "name": "B", "device": "Keyboard"}]})";
    // The JSON itself is valid and the spaces after it would be ignored, so only the size can be
    // the reason for turning the file down.
    write_text(file, valid + std::string(zarn::settings_file_size_limit, ' '));
    // The saves above left a readable backup. With it in place the load would fall back to it and
    // return true.
    std::filesystem::remove(dir / "controls.json.bak");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reload(file));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bytes"), std::string::npos);
    EXPECT_EQ(find_profile("big"), -1);
    // The earlier damaged copy keeps its name and this one gets a number, so neither overwrites
    // the other.
    EXPECT_TRUE(std::filesystem::exists(dir / "controls.json.damaged.2"));
}

TEST_F(ControlsFile, EntriesOfTheWrongKindAreSkippedAndTheRestIsRead) {
    EXPECT_TRUE(reload_text(R"({"version": 3, "controllers": [], "profiles": [
        "a string", 7, null,
        {"key": 5, "name": "Number key", "device": "Keyboard"},
        {"key": "k1", "name": ["list"], "device": "Keyboard"},
        {"key": "k2", "name": "K2", "device": "Keyboard", "custom": "yes"},
        {"key": "k3", "name": "K3", "device": "Keyboard", "mappings": {
            "A": ["x", {"input_type": "1", "input_id": 4}, {"input_type": 1}],
            "B": [{"input_type": 1, "input_id": "4"}, {"input_type": 1, "input_id": 30}]}},
        {"key": "k4", "name": "K4", "device": "Keyboard", "mappings": 12}]})"));
    // A name that is a list or a custom flag that is a string costs the whole profile, unlike a
    // bad binding, which costs only its slot.
    EXPECT_EQ(find_profile("k1"), -1);
    EXPECT_EQ(find_profile("k2"), -1);
    const std::int32_t k3 = find_profile("k3");
    // The first profile that is accepted still gets index 2, as the skipped entries before it take
    // up no number.
    ASSERT_EQ(k3, 2);
    EXPECT_EQ(get_profile_mappings(k3)[4], (std::array<InputField, 2>{}));
    // The bad first binding leaves its own slot empty and 30 stays in the second; bindings do not
    // move up to fill a gap.
    EXPECT_EQ(get_profile_mappings(k3)[5], (std::array<InputField, 2>{InputField{}, {InputType::Keyboard, 30}}));
    // Mappings of another kind: every input gets its defaults.
    EXPECT_EQ(get_profile_mappings(find_profile("k4")), defaults_of(InputDevice::Keyboard));
}

TEST_F(ControlsFile, BuiltInsTheFileDoesNotFillGetTheirDefaults) {
    // The wrong kind of "profiles" makes the load return false, but the built-ins must still be
    // usable afterwards.
    EXPECT_FALSE(reload_text(R"({"version": 3, "profiles": {"not": "an array"}, "controllers": []})"));
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
    EXPECT_EQ(get_profile_mappings(1), defaults_of(InputDevice::Controller));

    EXPECT_TRUE(reload_text(R"({"version": 3, "controllers": [], "profiles": [
        {"key": "controller_sp", "name": "Renamed", "device": "Keyboard", "custom": true,
         "mappings": {"A": [{"input_type": 3, "input_id": 1}]}}]})"));
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
    // The built-in keeps its own name, device and flag; its A comes from the file.
    const InputProfile controller = get_profile(1);
    EXPECT_EQ(controller.name, "Controller (SP)");
    EXPECT_EQ(controller.device, InputDevice::Controller);
    EXPECT_FALSE(controller.custom);
    EXPECT_EQ(controller.mappings[4][0], (InputField{InputType::ControllerButton, 1}));
    // The entry claims to be a custom keyboard profile. If the file's flag and device were taken
    // over, it would be listed here.
    EXPECT_TRUE(get_custom_profiles(InputDevice::Keyboard).empty());
}

TEST_F(ControlsFile, WithoutControllersTheLoadReportsFailureAfterTheProfiles) {
    EXPECT_FALSE(reload_text(R"({"version": 3, "profiles": [{"key": "p", "name": "P", "device": "Keyboard"}]})"));
    // The profiles are in the registry although the load returned false, so a caller must not read
    // that result as "nothing was loaded".
    EXPECT_EQ(find_profile("p"), 2);
    EXPECT_TRUE(get_controller_entries().empty());
}

TEST_F(ControlsFile, ASaveThatCannotWriteChangesNothing) {
    EXPECT_FALSE(save_controls(dir / "missing-folder" / "controls.json"));
    write_text(file, "previous");
    // A folder with the temporary file's name makes the write fail before the real file is
    // touched, which is why the old text survives.
    std::filesystem::create_directory((dir / "controls.json.temp"));
    EXPECT_FALSE(save_controls(file));
    EXPECT_EQ(read_text(file), "previous");
}

TEST_F(ControlsFile, ASaveKeepsThePreviousFileAsTheBackup) {
    write_text(file, "previous");
    ASSERT_TRUE(save_controls(file));
    // The old text is not even JSON and still becomes the backup as it was, so a save does not
    // depend on what it replaces.
    EXPECT_EQ(read_text((dir / "controls.json.bak")), "previous");
    EXPECT_FALSE(std::filesystem::exists((dir / "controls.json.temp")));
    EXPECT_TRUE(reload(file));
}

TEST_F(ControlsFile, JsonForms) {
    EXPECT_EQ(to_json_device(InputDevice::Keyboard), "Keyboard");
    EXPECT_EQ(to_json_device(InputDevice::Controller), "Controller");
    // There are only two words for the device, and None is written as a controller, just as
    // reading turns unknown values into one.
    EXPECT_EQ(to_json_device(InputDevice::None), "Controller");
    EXPECT_EQ(from_json_device("Keyboard"), InputDevice::Keyboard);
    // The comparison is case-sensitive.
    EXPECT_EQ(from_json_device("keyboard"), InputDevice::Controller);
    EXPECT_EQ(from_json_device(true), InputDevice::Controller);
    EXPECT_EQ(to_json_input_field({InputType::ControllerAxis, -3}),
              json::parse(R"({"input_type": 4, "input_id": -3})"));
    const ControllerGuid guid = from_json_controller_guid(
        json::parse(R"({"serial": "ABC", "vendor": 16, "product": 255, "version": 256, "crc16": 7, "hash": 1})"));
    // The hash in the text is 1 and is ignored; the real one comes from the other members. Writing
    // the identity back leaves it out again.
    EXPECT_EQ(guid.hash, 0xa2b0a1d76c654e7dull);
    EXPECT_EQ(to_json_controller_guid(guid),
              json::parse(R"({"serial": "ABC", "vendor": 16, "product": 255, "version": 256, "crc16": 7})"));
    // The converter throws for a missing member, whereas a load only drops the entry concerned.
    EXPECT_THROW(from_json_controller_guid(json::parse(R"({"serial": "A"})")), json::exception);

    json document;
    std::istringstream empty("");
    // A stream with no value in it is a failure, not an empty document.
    EXPECT_FALSE(parse_json_stream(empty, document));
    std::istringstream two("{\"a\": 1} {\"b\": 2}");
    // Reading stops after the first complete value, so what follows it neither fails the parse nor
    // reaches the document.
    EXPECT_TRUE(parse_json_stream(two, document));
    EXPECT_EQ(document, json::parse(R"({"a": 1})"));
    std::istringstream huge("[1e400, -1e400] tail");
    EXPECT_TRUE(parse_json_stream(huge, document));
    // An ordinary json::parse throws for a number beyond the double range; this one puts the
    // largest double of the same sign in its place.
    EXPECT_EQ(document, json::array({std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}));
}

} // namespace
