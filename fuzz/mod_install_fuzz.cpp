// Bytes from outside as a dropped mod package, as a container zip and as a
// built-in mod: opened and staged into a scratch mods folder, then cancelled.
// Whatever the bytes, the input files stay as they were, every staged path lies
// in the mods folder, and after cancelling nothing is left there.
#include "fuzz_seeds.hpp"
#include "zip_writer.hpp"

#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/mod_installer.hpp"
#include "zarn/core/rom.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string as_text(const lanth_test::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

lanth_test::Bytes text_bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The smallest package the seeds build on. Its `game_id` has to match the game that `Scratch`
// registers.
lanth_test::Bytes package() {
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", text_bytes(R"({"game_id": "vosk", "id": "m", "display_name": "M", "version": "1.0.0",
                    "authors": ["a"], "minimum_zarn_version": "0.0.0"})"),
                8});
    writer.add({"thumb.png", lanth_test::patternBytes(100, 1)});
    return writer.build();
}

// The last archive nests a package under a name that climbs out with `../` and another under a
// name with a backslash, which start the fuzzer close to the path checks.
zarn::fuzz::Seeds seeds() {
    lanth_test::ZipWriter container;
    container.add({"A.nzm", package()});
    container.add({"lib.dll", lanth_test::patternBytes(300, 2), 8});
    lanth_test::ZipWriter pack;
    pack.add({"LANTH.JSON", text_bytes("{}")});
    lanth_test::ZipWriter packs;
    packs.add({"P.ltz", pack.build(), 93});
    packs.add({"../up.nzm", package()});
    packs.add({"sub\\x.nzm", package()});
    return {as_text(package()), as_text(container.build()), as_text(packs.build())};
}

// Keeps the input files in `in`, apart from the mods folder under `data`, so the final check can
// expect that folder to be empty.
struct Scratch {
    fs::path root;
    fs::path mods;
    fs::path package;
    fs::path container;
    zarn::mods::ModContext context;

    Scratch() {
        // `mkdtemp` replaces the X's in place, so it needs a writable string, which afterwards
        // holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "zarn-install-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        // Moves the data folder under the scratch root, so staging works there and not in a real
        // user's folder.
        zarn::set_data_folder(root / "data");
        mods = root / "data" / "mods";
        fs::create_directories(mods);
        fs::create_directories(root / "data" / "mod_config");
        fs::create_directories(root / "in");
        package = root / "in" / "p.nzm";
        container = root / "in" / "c.zip";
        context.register_game("vosk");
    }
    ~Scratch() {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the process.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// One folder and one context serve all inputs, so anything an input leaves behind would disturb
// the next.
Scratch& scratch() {
    static Scratch instance;
    return instance;
}

// Replaces the whole file: a 10-byte input after a 100-byte one keeps none of the old bytes. A
// failed write stops the run, as the later comparison would mean nothing.
void write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.good()) {
        std::abort();
    }
}

// Sizes are compared first, and `memcmp` is skipped for an empty input, whose pointer may be null.
// A file that cannot be opened reads as empty and so fails for any non-empty input.
bool holds(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() == size && (size == 0 || std::memcmp(text.data(), data, size) == 0);
}

// Compares path text only, so the file need not exist. `mods/a.nzm` gives `a.nzm` and passes;
// `data/up.nzm` gives `../up.nzm` and fails. An empty result means there is no relative path.
bool inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scratch& s = scratch();
    write(s.package, data, size);
    write(s.container, data, size);

    std::string detail;
    // The results are ignored because bad bytes may well be refused. The same bytes go in once as
    // a file and once from memory, and the reset drops whatever opened before the installer runs.
    s.context.open_mod_path(s.package, detail, {}, true);
    s.context.open_builtin_mod(data, size, detail, {}, true);
    s.context.reset_mods();

    zarn::mods::InstallResult result;
    zarn::mods::install_mods({s.package, s.container}, result);
    for (const zarn::mods::PendingModInstall& item : result.pending) {
        if (!inside(item.mod_path, s.mods)) {
            __builtin_trap();
        }
        for (const fs::path& library : item.additional_files) {
            if (!inside(library, s.mods)) {
                __builtin_trap();
            }
        }
    }
    // Cancelling must report no messages, and both input files must still hold exactly the bytes
    // written above.
    std::vector<std::string> messages;
    zarn::mods::cancel_mod_installation(result, messages);
    if (!messages.empty() || !holds(s.package, data, size) || !holds(s.container, data, size)) {
        __builtin_trap();
    }
    // Only "data" and "in" at the top, nothing left in the mods folder.
    std::size_t top = 0;
    // Catches a file written beside the two folders, outside the mods folder, which the emptiness
    // check alone would miss.
    for (const fs::directory_entry& entry : fs::directory_iterator(s.root)) {
        (void)entry;
        top++;
    }
    if (top != 2 || !fs::is_empty(s.mods)) {
        __builtin_trap();
    }
    return 0;
}
