#pragma once

// The seeds of a fuzz target live in its source. ZARN_FUZZ_SEEDS(function) gives
// the target an initialisation that, when the target runs with
// -zarn_write_seeds=<folder>, writes every seed the function returns into that
// folder as a file of its own and ends the process (status 0 when all were written).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zarn::fuzz {

using Seeds = std::vector<std::string>;

inline int write_seeds_if_asked(int* argc, char*** argv, Seeds (*make_seeds)()) {
    static constexpr const char flag[] = "-zarn_write_seeds=";
    for (int i = 1; i < *argc; i++) {
        const char* argument = (*argv)[i];
        if (std::strncmp(argument, flag, sizeof(flag) - 1) != 0) {
            continue;
        }
        const std::string folder = argument + sizeof(flag) - 1;
        const Seeds seeds = make_seeds();
        for (std::size_t k = 0; k < seeds.size(); k++) {
            const std::string path = folder + "/seed-" + std::to_string(k);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            const bool written =
                file != nullptr && std::fwrite(seeds[k].data(), 1, seeds[k].size(), file) == seeds[k].size();
            if (file != nullptr && std::fclose(file) != 0) {
                std::exit(1);
            }
            if (!written) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::exit(1);
            }
        }
        std::exit(0);
    }
    return 0;
}

} // namespace zarn::fuzz

#define ZARN_FUZZ_SEEDS(make_seeds)                                      \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {       \
        return zarn::fuzz::write_seeds_if_asked(argc, argv, make_seeds); \
    }
