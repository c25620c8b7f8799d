// Rows reported through bench_compare.hpp, run by the benchmark library and
// printed by scripts/bench.sh's table: each report call gives its kind of row
// (a floor with its ratio, a budget printed as "budget", a figure alone), and
// the table names every row that fails and exits non-zero.
#include "support/bench_compare.hpp"

#include <gtest/gtest.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench_compare_cases {
namespace {

namespace fs = std::filesystem;
using zarn::bench::frame_tail_frames;
using zarn::bench::tail_samples;

// The values 1 to count in rising order, so that an expected percentile can be worked out by
// position: of 300 samples the p50 is 151, the value at index 150, and the p99 is 298, the value
// at index 297.
std::vector<double> samples(std::size_t count) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; i++) {
        values[i] = static_cast<double>(i + 1);
    }
    return values;
}

// A row as the table prints it, or how it fails.
struct Case {
    // Also the key into Printed::rows. It must hold no slash, as print() cuts the printed name at
    // the first one.
    const char* name;
    // Called after the timed loop has ended, so what it does is not part of the measured time.
    std::function<void(benchmark::State&)> report;
    const char* figure; // the figure cell; "" for a row that fails
    // The yardstick's cell: a bare number for a floor, the word budget and its number for a
    // budget, "-" for neither.
    const char* floor;
    // The figure divided by its yardstick: 30 against a floor of 12 gives 2.5, 500 against a
    // budget of 2000 gives 0.25.
    const char* ratio;
    const char* tail;
    const char* failure;    // a part of the reason the table gives; "" when the row passes
    const char* more = "-"; // the figures printed beside the row's main one
};

// Built on the first call and shared by the tests. The first entry must stay one that passes,
// since two tests below take front() as the row of a sound program.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"Floor", [](benchmark::State& s) { zarn::bench::report_against_floor(s, "ns_per_call", 30, 12); },
         "ns_per_call=30", "12", "2.5", "-", ""},
        {"Budget", [](benchmark::State& s) { zarn::bench::report_against_budget(s, "us_per_frame", 500, 2000); },
         "us_per_frame=500", "budget 2000", "0.25", "-", ""},
        {"LoneFigure", [](benchmark::State& s) { zarn::bench::report_figure(s, "ms_per_build", 4); }, "ms_per_build=4",
         "-", "-", "-", ""},
        {"FiguresBesideAFloor",
         [](benchmark::State& s) {
             // The floor call supplies the row's main figure, 8 / 4 = 2, and the side figure goes
             // to the last cell.
             zarn::bench::report_against_floor(s, "ns", 8, 4);
             zarn::bench::report_side_figure(s, "bytes", 64);
         },
         "ns=8", "4", "2", "-", "", "bytes=64"},
        {"FiguresBesideABudget",
         [](benchmark::State& s) {
             // The figures after the budget must not replace the main one. Their cell keeps the
             // order of the calls: sorted by name, entries would come before overlay_bytes.
             zarn::bench::report_against_budget(s, "us_per_switch", 40, 16000);
             zarn::bench::report_figure(s, "overlay_bytes", 1024);
             zarn::bench::report_figure(s, "entries", 2);
         },
         "us_per_switch=40", "budget 16000", "0.0025", "-", "", "overlay_bytes=1024 entries=2"},
        {"LaterLoneFiguresStandBeside",
         [](benchmark::State& s) {
             // With no yardstick the first figure reported is the main one, and the later one
             // moves beside it.
             zarn::bench::report_figure(s, "ms_per_build", 4);
             zarn::bench::report_figure(s, "bytes", 512);
         },
         "ms_per_build=4", "-", "-", "-", "", "bytes=512"},
        {"FloorAndBudget",
         [](benchmark::State& s) {
             // A row takes one yardstick. A second one fails it even when both calls give the same
             // figure, as here; TwoFloors shows the same for two of one kind.
             zarn::bench::report_against_floor(s, "ns_per_frame", 10, 5);
             zarn::bench::report_against_budget(s, "ns_per_frame", 10, 1000);
         },
         "", "", "", "", "a second yardstick"},
        {"TwoFloors",
         [](benchmark::State& s) {
             zarn::bench::report_against_floor(s, "a", 10, 5);
             zarn::bench::report_against_floor(s, "b", 10, 5);
         },
         "", "", "", "", "a second yardstick"},
        {"ZeroFloor", [](benchmark::State& s) { zarn::bench::report_against_floor(s, "ns", 10, 0); }, "", "", "", "",
         "no positive figure"},
        {"ZeroFigureAgainstBudget", [](benchmark::State& s) { zarn::bench::report_against_budget(s, "ms", 0, 16); }, "",
         "", "", "", "no positive figure"},
        {"NoFiniteFigure", [](benchmark::State& s) { zarn::bench::report_figure(s, "ms", std::nan("")); }, "", "", "",
         "", "no finite figure"},
        {"SkippedWithAnError", [](benchmark::State& s) { s.SkipWithError("no Vulkan device"); }, "", "", "", "",
         "skipped: no Vulkan device"},
        {"TailOfEnoughSamples",
         [](benchmark::State& s) {
             // Exactly the least number of samples that gets a tail printed; the next case has one
             // fewer.
             zarn::bench::report_figure(s, "n", 1);
             zarn::bench::report_tail(s, "wait_us", samples(tail_samples));
         },
         "n=1", "-", "-", "wait_us p50=5001 p99=9901 max=10000 n=10000", ""},
        {"TailOfTooFewSamples",
         [](benchmark::State& s) {
             // One sample short, the tail is left out and the row still passes.
             // FrameTailOfTooFewFrames differs: there a short tail fails the row.
             zarn::bench::report_figure(s, "n", 1);
             zarn::bench::report_tail(s, "wait_us", samples(tail_samples - 1));
         },
         "n=1", "-", "-", "-", ""},
        {"FrameTail",
         [](benchmark::State& s) {
             zarn::bench::report_against_budget(s, "p50_ms", 151, 1000);
             zarn::bench::report_frame_tail(s, "frame_ms", samples(frame_tail_frames));
         },
         "p50_ms=151", "budget 1000", "0.151", "frame_ms p50=151 p99=298 max=300 frames=300", ""},
        {"FramesAgainstABudget",
         [](benchmark::State& s) {
             // One call gives both parts of the row: the frames' p50 becomes the main figure,
             // named with p50_ before the given name, and the tail is printed next to it.
             zarn::bench::report_frames_against_budget(s, "frame_ms", samples(frame_tail_frames), 1000);
         },
         "p50_frame_ms=151", "budget 1000", "0.151", "frame_ms p50=151 p99=298 max=300 frames=300", ""},
        {"CountsOfFramesBesideATail",
         [](benchmark::State& s) {
             zarn::bench::report_frames_against_budget(s, "frame_ms", samples(frame_tail_frames), 1000);
             // Set on the state directly and not through a report call, so it is expected in no
             // cell: this case leaves the last one at "-".
             s.counters["warm_up_frames"] = 4;
         },
         "p50_frame_ms=151", "budget 1000", "0.151", "frame_ms p50=151 p99=298 max=300 frames=300", ""},
        {"FrameTailOfTooFewFrames",
         [](benchmark::State& s) {
             zarn::bench::report_against_budget(s, "p50_ms", 150, 1000);
             zarn::bench::report_frame_tail(s, "frame_ms", samples(frame_tail_frames - 1));
         },
         "", "", "", "", "299 frames, fewer than 300"},
    };
    return table;
}

// Empty when the variable is unset, which SetUp turns into a failed assertion; building the string
// from a null pointer would be undefined.
std::string script() {
    const char* path = std::getenv("ZARN_BENCH_TABLE");
    return path != nullptr ? path : "";
}

// The outcome of one run of the table's script: its exit code, its standard output cut into cells
// and its standard error as text.
struct Printed {
    // Stays -1 when the script's shell did not exit normally, a value that no test expects.
    int status = -1;
    std::map<std::string, std::vector<std::string>> rows; // by benchmark, the cells after it
    std::string failures;
};

// The table's cells are separated by two spaces or more, and padded.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 0; i < line.size(); i++) {
        // A single space belongs to the cell, so "budget 2000" stays whole; two in a row end it.
        if (line.compare(i, 2, "  ") == 0) {
            // Padding at the start of a line adds no empty cell. A blank cell would therefore
            // shift the later ones to the left, which is why the tests expect "-" where there is
            // nothing to show.
            if (!cell.empty()) {
                out.push_back(cell);
                cell.clear();
            }
            // Stops on the last space of the run, and the loop's own step then moves past it. In
            // "ab   c" the cell ends at index 2, i moves on to 4 and the next character read is
            // the c at 5.
            while (i + 1 < line.size() && line[i + 1] == ' ') {
                i++;
            }
            continue;
        }
        cell += line[i];
    }
    if (!cell.empty()) {
        out.push_back(cell);
    }
    return out;
}

// Gives each test a folder of its own. run_program leaves a program's results there, once per
// program, and print then runs the script over the whole folder, so the programs must be run
// before the table is printed.
class BenchTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test's body from running, so print never builds a command
        // without a script.
        ASSERT_FALSE(script().empty()) << "ZARN_BENCH_TABLE names the table's script (set by CTest)";
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("zarn-bench-table-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left results behind, which the script would
        // otherwise be given too.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The library's list of benchmarks belongs to the process, so it outlives the fixture
        // unless it is emptied.
        benchmark::ClearRegisteredBenchmarks();
        fs::remove_all(folder);
    }

    // The cases run as the rows of one program; its JSON and exit status as bench.sh leaves them.
    void run_program(const std::string& program, const std::vector<Case>& rows, int status = 0) {
        // Without this, a second call in one test would run the rows of the first program again
        // under the second one's name.
        benchmark::ClearRegisteredBenchmarks();
        for (const Case& c : rows) {
            // The function is copied into the benchmark, which then does not depend on the
            // caller's vector.
            benchmark::RegisterBenchmark(c.name, [report = c.report](benchmark::State& state) {
                // The body is empty on purpose, but the loop has to run: it starts and stops the
                // library's timer.
                for (auto _ : state) {
                }
                report(state);
            })->Iterations(1);
        }
        // The results are collected in memory, so the library's JSON does not mix with the test's
        // own output.
        std::ostringstream json;
        benchmark::JSONReporter reporter;
        reporter.SetOutputStream(&json);
        reporter.SetErrorStream(&json);
        benchmark::RunSpecifiedBenchmarks(&reporter, ".");
        std::ofstream(folder / (program + ".json")) << json.str();
        // The status is the caller's number and not that of a process, which lets a test stage a
        // program that failed. Each stream is a temporary, closed at the end of its statement, so
        // the files are complete when print reads them.
        std::ofstream(folder / (program + ".exit")) << status << "\n";
    }

    // The table as bench.sh prints it; filtered as when the programs were given a benchmark filter.
    Printed print(bool filtered = false) const {
        // The shell empties both files on each run, so a test can print more than once from one
        // folder.
        const fs::path out = folder / "table.txt";
        const fs::path err = folder / "failures.txt";
        // The quotes keep a path with spaces in one argument.
        const std::string command = "python3 '" + script() + "' " + (filtered ? "--filtered " : "") + "'" +
                                    folder.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        Printed printed;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, from which the exit code has to be taken out.
        printed.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream table(out);
        std::string line;
        std::getline(table, line); // the header
        while (std::getline(table, line)) {
            std::vector<std::string> row = cells(line);
            if (!row.empty()) {
                // The library adds the fixed iteration count to the name.
                const std::string name = row.front().substr(0, row.front().find('/'));
                // With the name gone, the indexes the tests use hold: 0 for the figure, 1 for the
                // floor, 2 for the ratio, 3 for the tail and 4 for the figures beside it.
                row.erase(row.begin());
                printed.rows[name] = row;
            }
        }
        std::stringstream text;
        // An empty file inserts nothing and sets the stream's fail bit, but str() still returns
        // the empty string that PassingRowsExitZero compares with.
        text << std::ifstream(err).rdbuf();
        printed.failures = text.str();
        return printed;
    }

    fs::path folder;
};

TEST_F(BenchTable, EachReportCallPrintsItsKindOfRowAndFailuresAreNamed) {
    run_program("bench_cases", cases());
    const Printed printed = print();
    EXPECT_EQ(printed.status, 1) << "some of the cases fail";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto found = printed.rows.find(c.name);
        // A failing row has to keep its line in the table, so this is asked of every case.
        ASSERT_NE(found, printed.rows.end());
        const std::vector<std::string>& row = found->second;
        ASSERT_GE(row.size(), 4u);
        // The slash ends the name. Without it the passing Floor would be found in the failure of
        // FloorAndBudget, which begins with the same letters.
        const std::string named = std::string("bench_cases: ") + c.name + "/";
        if (*c.failure == '\0') {
            EXPECT_EQ(row[0], c.figure);
            EXPECT_EQ(row[1], c.floor);
            EXPECT_EQ(row[2], c.ratio);
            EXPECT_EQ(row[3], c.tail);
            // The fifth cell is asked of passing rows alone; a failing row needs four.
            ASSERT_GE(row.size(), 5u);
            EXPECT_EQ(row[4], c.more);
            EXPECT_EQ(printed.failures.find(named), std::string::npos);
        } else {
            // With position 0, rfind tries the start of the string only, so this checks a prefix.
            EXPECT_EQ(row[0].rfind("FAILED: ", 0), 0u) << row[0];
            EXPECT_NE(row[0].find(c.failure), std::string::npos) << row[0];
            // The reason must reach both outputs: the row's first cell, checked above, and the
            // standard error, along with the program's name.
            EXPECT_NE(printed.failures.find(named), std::string::npos) << printed.failures;
            EXPECT_NE(printed.failures.find(c.failure), std::string::npos) << printed.failures;
        }
    }
}

TEST_F(BenchTable, PassingRowsExitZero) {
    std::vector<Case> passing;
    for (const Case& c : cases()) {
        if (*c.failure == '\0') {
            passing.push_back(c);
        }
    }
    run_program("bench_passing", passing);
    const Printed printed = print();
    EXPECT_EQ(printed.status, 0) << printed.failures;
    // A lost row, or two rows under one name, would make the counts differ.
    EXPECT_EQ(printed.rows.size(), passing.size());
    EXPECT_EQ(printed.failures, "");
}

// A row timed by the library alone prints its real time; one that timed nothing fails.
TEST_F(BenchTable, ARowWithoutReportsPrintsItsTime) {
    // The strings of this case are not compared; the test checks the cells itself.
    run_program("bench_timed", {{"Timed", [](benchmark::State&) {}, "", "", "", "", ""}});
    const Printed printed = print();
    ASSERT_EQ(printed.rows.count("Timed"), 1u);
    EXPECT_EQ(printed.rows.at("Timed")[0].rfind("time_ns=", 0), 0u) << printed.rows.at("Timed")[0];
    EXPECT_EQ(printed.rows.at("Timed")[1], "-");
    EXPECT_EQ(printed.status, 0) << printed.failures;
}

TEST_F(BenchTable, AProgramThatFailedOrLeftNoResultsIsNamed) {
    // A row that passes, so that what fails below comes from the exit status or the absent results
    // and not from the row.
    const std::vector<Case> one = {cases().front()};
    run_program("bench_crashed", one, 134);
    run_program("bench_late", one, 124);
    // An exit status of zero with no results file beside it: ending well is not enough without
    // figures.
    std::ofstream(folder / "bench_silent.exit") << "0\n";
    run_program("bench_fine", one);
    const Printed printed = print();
    EXPECT_EQ(printed.status, 1);
    EXPECT_NE(printed.failures.find("bench_crashed: exited with status 134"), std::string::npos) << printed.failures;
    EXPECT_NE(printed.failures.find("bench_silent: printed no figure"), std::string::npos) << printed.failures;
    EXPECT_NE(printed.failures.find("bench_late: exited with status 124 (ran past the time limit)"), std::string::npos)
        << printed.failures;
    // The remark on the time limit belongs to status 124 and must not be added to other failures.
    EXPECT_EQ(printed.failures.find("bench_crashed: exited with status 134 (ran past"), std::string::npos)
        << printed.failures;
    // A sound program must not be blamed for the ones that failed next to it.
    EXPECT_EQ(printed.failures.find("bench_fine"), std::string::npos) << printed.failures;
}

// A filter that matches none of a program's benchmarks leaves an empty results
// file; only a run with no filter, or one where nothing matched, fails for it.
TEST_F(BenchTable, AProgramWithNoMatchingBenchmarkIsLeftOutWhenFiltered) {
    run_program("bench_matched", {cases().front()});
    // Opening the stream creates the file, and nothing is written to it, so it stays empty.
    std::ofstream(folder / "bench_unmatched.json").flush();
    std::ofstream(folder / "bench_unmatched.exit") << "0\n";
    const Printed filtered = print(true);
    EXPECT_EQ(filtered.status, 0) << filtered.failures;
    EXPECT_EQ(filtered.rows.count(cases().front().name), 1u);
    // The same folder without the flag: the empty results alone turn the exit code from 0 to 1.
    const Printed unfiltered = print(false);
    EXPECT_EQ(unfiltered.status, 1);
    EXPECT_NE(unfiltered.failures.find("bench_unmatched: printed no figure"), std::string::npos) << unfiltered.failures;

    // With the matched program gone, the empty one is all that is left, and the flag no longer
    // excuses it.
    fs::remove(folder / "bench_matched.json");
    fs::remove(folder / "bench_matched.exit");
    const Printed nothing = print(true);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.failures.find("no benchmark matched the filter"), std::string::npos) << nothing.failures;
}

} // namespace
} // namespace bench_compare_cases
