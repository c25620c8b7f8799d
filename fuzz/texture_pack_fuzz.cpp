// Texture packs from outside: "lanth.json" text, then, after a NUL byte, the
// names of the pack's files, one a line. Any input either fails to read with the
// JSON library's error or gives a database that writes back to itself, and every
// file the build resolves lies inside the pack.
#include "fuzz_seeds.hpp"

#include "lanth/replacement_map.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// A pack that lists whatever names it is given, hostile ones included.
class ListedFileSystem final : public Lanth::FileSystem {
public:
    explicit ListedFileSystem(std::vector<std::string> fileNames)
        : names(std::make_shared<std::vector<std::string>>(std::move(fileNames))),
          present(names->begin(), names->end()) {}

    Lanth::FileSystemIterator begin() override { return iteratorAt(0); }
    Lanth::FileSystemIterator end() override { return iteratorAt(names->size()); }
    bool load(const std::string&, std::uint8_t*, std::uint64_t) override { return false; }
    std::uint64_t getSize(const std::string&) override { return 0; }
    bool exists(const std::string& path) override { return present.count(path) != 0; }
    std::string makeCanonical(const std::string& path) override { return path; }

private:
    class Iterator final : public Lanth::FileSystemIteratorImplementation {
    public:
        Iterator(std::shared_ptr<std::vector<std::string>> listed, std::size_t at)
            : names(std::move(listed)), index(at) {}
        std::string current() override { return (*names)[index]; }
        void increment() override { index++; }
        bool equals(const Lanth::FileSystemIteratorImplementation& other) const override {
            return index == static_cast<const Iterator&>(other).index;
        }

    private:
        std::shared_ptr<std::vector<std::string>> names;
        std::size_t index;
    };

    Lanth::FileSystemIterator iteratorAt(std::size_t index) {
        return Lanth::FileSystemIterator(std::make_shared<Iterator>(names, index));
    }

    std::shared_ptr<std::vector<std::string>> names;
    std::set<std::string> present;
};

std::string seed(const char* database, const char* files) {
    return std::string(database) + '\0' + files;
}

zarn::fuzz::Seeds seeds() {
    return {
        seed("{}", ""),
        seed(R"({"textures": [{"path": "Textures\\ABC.PNG", "hashes": {"lanth": "a1"}, "operation": "preload"}]})",
             "Textures/ABC.dds\nTextures/ABC.png"),
        seed(R"({"configuration": {"autoPath": "rice"}, "textures": [{"hashes": {"rice": "1a2b#0"}}]})",
             "G#1A2B#0_all.png\na#_b.png\n../G#1a2b#0_x.png"),
        seed(R"({"textures": [{"hashes": {"lanthv1": "0123456789ABCDEF"}}, {"path": "../x"}]})",
             "../x.png\n0123456789abcdef.alt.DDS\n/abs/0123456789abcdef.png"),
        seed(R"({"operationFilters": [{"wildcard": "*a?b*", "operation": "stall"}],
                 "shiftFilters": [{"wildcard": "ui\\*"}], "extraFiles": ["x"], "textures": [{"path": "uia/b"}]})",
             "uia/b.png"),
        seed(R"({"configuration": {"configurationVersion": 2, "hashVersion": 4.5}, "textures": {}})", ""),
        seed(R"({"configuration": {"configurationVersion": 2.1e19, "hashVersion": -1}, "textures": {}})", ""),
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    std::vector<std::string> files;
    if (split != std::string::npos) {
        std::istringstream lines(input.substr(split + 1));
        for (std::string line; std::getline(lines, line);) {
            files.push_back(line);
        }
    }

    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    Lanth::ReplacementDatabase database;
    try {
        database = Lanth::ReplacementDatabase::fromJson(document);
    } catch (const json::exception&) {
        return 0;
    }

    std::ostringstream written;
    if (database.writeJson(written)) {
        const json again = json::parse(written.str(), nullptr, false);
        if (again.is_discarded() || Lanth::ReplacementDatabase::fromJson(again).toJson() != again) {
            std::abort();
        }
    }

    ListedFileSystem fileSystem(files);
    Lanth::ReplacementResolvedMap resolved;
    Lanth::ReplacementPreloadSet preload;
    Lanth::ReplacementMap::build(database, fileSystem, 1, resolved, &preload);
    for (const auto& [hash, replacement] : resolved) {
        if (replacement.hash != hash || replacement.fsIndex != 1 ||
            !Lanth::FileSystem::isInsidePath(replacement.relativePath) ||
            (replacement.operation == Lanth::ReplacementOperation::Preload &&
             preload.count(replacement.relativePath) == 0)) {
            std::abort();
        }
    }
    database.resolveOperations(resolved);
    database.resolveShifts(resolved);
    return 0;
}
