// drevak-bench: runs the benchmarks from a data folder on the dummy video driver
// and ends with the frame-to-copy ratio and the goals, all from the same run.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/BusyWorld.h"

namespace {

// A goal: the benchmark's median real time must stay under limitNs.
struct Goal {
    const char* benchmark;
    double limitNs;
    const char* what;
};
static const int goalCount = 4;
static const Goal goals[] = {
    // benchmark               limit (ns)   what
    {"BM_Startup",             50e6,        "start-up to the first title frame under 50 ms"},
    {"BM_LevelUpdate",         20e3,        "world update under 20 us"},
    {"BM_BusyFrame",           100e6,       "busy frame inside the 100 ms game step"},
    {"BM_BusyFrame",           1e9 / 60,    "busy frame inside one 60 Hz display frame (16.7 ms)"},
};
static_assert(sizeof(goals) / sizeof(goals[0]) == goalCount, "one row per goal");

// A frame against its floor: memcpy of the screens it covers, one
// BM_FrameCopyFloor each; the frame may cost at most maxRatio times that. The
// busy frame's goal is wide: it draws some sixty sprites and eight texts over
// its one screen, and the machine's noise moves it by a third.
struct FloorGoal {
    const char* benchmark;
    int screens;
    double maxRatio;
    const char* what;
};
static const int floorGoalCount = 3;
static const FloorGoal floorGoals[] = {
    // benchmark           screens  at most  what they are
    {"BM_BusyFrame",       1,       2.5,     "the star field"},
    {"BM_GameOverFrame",   2,       1.5,     "the star field and the blackout"},
    {"BM_PausePass",       3,       1.5,     "the three pause layers"},
};
static_assert(sizeof(floorGoals) / sizeof(floorGoals[0]) == floorGoalCount, "one row per goal");

double toNs(double t, benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return t;
    case benchmark::kMicrosecond: return t * 1e3;
    case benchmark::kMillisecond: return t * 1e6;
    case benchmark::kSecond: return t * 1e9;
    }
    return t;
}

// The console table, plus a summary at the end from the runs it has shown: the
// median real time per benchmark over its repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            double t = toNs(r.GetAdjustedRealTime(), r.time_unit);
            if (r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name].push_back(t);
            else if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        FILE* out = stdout;
        fprintf(out, "\nSummary (medians of this run):\n");
        double floor = median("BM_FrameCopyFloor");
        for (int i = 0; i < floorGoalCount && floor > 0; i++) {
            const FloorGoal& g = floorGoals[i];
            double t = median(g.benchmark);
            if (t <= 0)
                continue;
            double ratio = t / (g.screens * floor);
            fprintf(out, "  %-16s = %.2f x BM_FrameCopyFloor = %.2f x %d screen%s (%s; goal at most %.1f): %s\n",
                    g.benchmark, t / floor, ratio, g.screens, g.screens > 1 ? "s" : "", g.what,
                    g.maxRatio, ratio <= g.maxRatio ? "met" : "MISSED");
        }
        for (int i = 0; i < goalCount; i++) {
            double t = median(goals[i].benchmark);
            if (t <= 0)
                continue;
            fprintf(out, "  %-16s %12.1f us  %s: %s\n", goals[i].benchmark, t / 1e3, goals[i].what,
                    t < goals[i].limitNs ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, std::vector<double>> times;  // per repetition
    std::map<std::string, double> medians;             // when only aggregates are shown

    double median(const std::string& name) {
        auto m = medians.find(name);
        if (m != medians.end())
            return m->second;
        auto it = times.find(name);
        if (it == times.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Our own options first: --data=DIR, the folder with Graphics/, font1/ and
    // font2/; --shot=FILE saves the busy frame as a BMP (to see what is drawn);
    // --shots=DIR saves each benchmarked frame (busy, game over, pause) into DIR
    // as NAME.bmp and as NAME.raw, the screen's bytes; --sizes prints the
    // decoded sizes of the pictures and fonts.
    const char* data = DREVAK_BENCH_DATA;
    const char* shot = 0;
    const char* shots = 0;
    bool sizes = false;
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--data=", 7) == 0)
            data = argv[i] + 7;
        else if (strncmp(argv[i], "--shot=", 7) == 0)
            shot = argv[i] + 7;
        else if (strncmp(argv[i], "--shots=", 8) == 0)
            shots = argv[i] + 8;
        else if (strcmp(argv[i], "--sizes") == 0)
            sizes = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // A relative shot path is meant from where the program was started.
    char cwd[4096];
    std::string here = getcwd(cwd, sizeof(cwd)) ? std::string(cwd) + "/" : std::string();
    std::string shotPath = shot ? (shot[0] == '/' ? shot : here + shot) : std::string();
    std::string shotsPath = shots ? (shots[0] == '/' ? shots : here + shots) : std::string();
    if (chdir(data) != 0) {
        fprintf(stderr, "drevak-bench: cannot enter the data folder %s\n", data);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (shot)
        return bench::saveFrame(bench::busyFrame, shotPath.c_str()) ? 0 : 1;
    if (shots) {
        for (int f = 0; f < bench::frameCount; f++) {
            for (const char* kind : {".bmp", ".raw"}) {
                std::string file = shotsPath + "/" + bench::frameNames[f] + kind;
                if (!bench::saveFrame((bench::Frame)f, file.c_str())) {
                    fprintf(stderr, "drevak-bench: cannot write %s\n", file.c_str());
                    return 1;
                }
            }
        }
        return 0;
    }
    if (sizes) {
        bench::printDecodedSizes();
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colour only on a terminal, and not when asked not to.
    bool colour = isatty(STDOUT_FILENO);
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--benchmark_color=false") == 0)
            colour = false;
    SummaryReporter reporter(colour);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
