// Header dump time of generated images, side by side with
// `llvm-objdump-16 --macho --objc-meta-data` on the same file and with the
// floor of the file system: writing as many files of the same sizes,
// atomically, into a fresh directory. Decoding and formatting (files handed
// to a sink that keeps only their sizes) is reported apart from writing.
//
// usage: kuv_bench_classdump [IMAGE-DIRECTORY [COUNT...]]
// Missing images are generated with tests/fixtures/macho/make_bench_image.sh
// (clang-16, ld64.lld-16, python3) and kept for later runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "classdump/class_interface_dumper.hpp"
#include "classdump/interface_file_writer.hpp"
#include "classdump/types/structure_analysis.hpp"
#include "kuv/header_dump.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;  // the machine may be shared: best of several

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Processor time (user + system) beside wall time: on a shared machine the
// processor time is the steadier figure, so the ratios use it.
struct Timing {
    double wall = 1e300;
    double cpu = 1e300;
    long peakKilobytes = 0;
    int status = -1;
};

double selfCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Best of kRounds; `prepare` runs untimed before each round.
Timing bestOf(const std::function<void()>& prepare, const std::function<void()>& work) {
    Timing best;
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        const double cpuStart = selfCpuSeconds();
        const auto start = Clock::now();
        work();
        best.wall = std::min(best.wall, seconds(Clock::now() - start));
        best.cpu = std::min(best.cpu, selfCpuSeconds() - cpuStart);
    }
    return best;
}

// Runs a command with stdout and stderr sent to /dev/null.
Timing runChild(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Timing run;
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.wall = seconds(Clock::now() - start);
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKilobytes = usage.ru_maxrss;
    run.status = status;
    return run;
}

Timing bestChild(const std::function<void()>& prepare, const std::vector<std::string>& command) {
    Timing best;
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        const Timing run = runChild(command);
        best.wall = std::min(best.wall, run.wall);
        best.cpu = std::min(best.cpu, run.cpu);
        best.peakKilobytes = std::max(best.peakKilobytes, run.peakKilobytes);
        best.status = run.status;
    }
    return best;
}

struct Output {
    std::vector<size_t> fileSizes;
    size_t bytes = 0;
};

// Decoding and formatting: the engine, the structure analysis and the
// writer, with every file handed to a sink that keeps its size.
Output decodeAndFormat(const fs::path& image) {
    using namespace kuv::classdump;
    Output output;
    const auto fail = [&](const std::string& reason) {
        fmt::print(stderr, "cannot dump {}: {}\n", image.string(), reason);
        std::exit(1);
    };
    // The header dump's own steps, without the check visit of openAndLoad.
    ClassInterfaceDumper engine;
    auto file = InputFile::open(image);
    if (!file) fail("not a Mach-O file");
    engine.setTargetArchitecture(*chooseSliceForLocalProcessor(*file, Architecture{kCpuTypeArm64, 0}));
    if (auto loaded = engine.load(std::move(file)); !loaded) fail(loaded.error().reason);
    if (auto processed = engine.processObjectiveCMetadata(); !processed) fail(processed.error().reason);
    StructureAnalysis structures;
    FrameworkMaps frameworks;
    structures.registerTypes(engine, &frameworks);
    if (auto damage = engine.decodeError()) fail(damage->reason);
    InterfaceFileWriter writer(std::move(frameworks), structures, fs::path("/nonexistent"));
    writer.setFileSink([&](std::string_view, std::string_view contents) {
        output.fileSizes.push_back(contents.size());
        output.bytes += contents.size();
    });
    engine.visit(writer);
    return output;
}

// The floor: the same number of files of the same sizes, each written to a
// temporary name and renamed into place, into a fresh directory.
void writeFloor(const fs::path& directory, const std::vector<size_t>& sizes) {
    fs::create_directories(directory);
    std::string contents;
    size_t index = 0;
    for (size_t size : sizes) {
        contents.assign(size, 'x');
        std::string temporary = (directory / ".floor-XXXXXX").string();
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) continue;
        if (::write(fd, contents.data(), contents.size()) < 0) std::perror("write");
        ::fchmod(fd, 0644);
        ::close(fd);
        const std::string target = (directory / fmt::format("File{}.h", index++)).string();
        ::rename(temporary.c_str(), target.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path imageDirectory =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "kuv-bench-classdump-images";
    std::vector<std::string> counts;
    for (int i = 2; i < argc; ++i) counts.emplace_back(argv[i]);
    if (counts.empty()) counts = {"1000", "5000", "20000"};

    fs::create_directories(imageDirectory);
    for (const std::string& count : counts) {
        const fs::path image = imageDirectory / fmt::format("Bench{}.dylib", count);
        if (fs::exists(image)) continue;
        fmt::print("generating {} ...\n", image.string());
        if (const Timing run = runChild({"bash", KUV_BENCH_IMAGE_SCRIPT, count, image.string()}); run.status != 0) {
            fmt::print(stderr, "generating {} failed (needs clang-16, ld64.lld-16 and python3)\n", image.string());
            return 1;
        }
    }

    const fs::path scratch = fs::temp_directory_path() / fmt::format("kuv-bench-classdump-{}", ::getpid());
    const auto fresh = [&] {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        fs::create_directories(scratch);
    };

    // The program's own footprint (code, tables, libraries), measured apart.
    const Timing idle = runChild({KUV_CLI_PATH, "--help"});
    fmt::print("kuv --help peaks at {:.1f} MB; the peak column counts from there.\n", idle.peakKilobytes / 1e3);
    fmt::print("Times are the best of {} runs, processor time (user + system) with wall time in brackets.\n\n",
               kRounds);
    fmt::print("{:>7} {:>6} {:>6} | {:>15} {:>15} {:>15} {:>15} | {:>8} {:>6} | {:>7} {:>9}\n", "classes", "MB",
               "files", "decode+format s", "whole dump s", "write floor s", "llvm-objdump s", "objdump/", "dump/",
               "peak MB", "limit MB");
    fmt::print("{:>7} {:>6} {:>6} | {:>15} {:>15} {:>15} {:>15} | {:>8} {:>6} | {:>7} {:>9}\n", "", "", "", "",
               "", "", "", "decode", "floor", "", "2*img+out");
    const auto cell = [](const Timing& t) { return fmt::format("{:.3f} ({:.3f})", t.cpu, t.wall); };
    double firstPerClass = 0;
    for (const std::string& count : counts) {
        const fs::path image = imageDirectory / fmt::format("Bench{}.dylib", count);
        Output output;
        const Timing formatting = bestOf([] {}, [&] { output = decodeAndFormat(image); });
        const Timing floor = bestOf(fresh, [&] { writeFloor(scratch / "floor", output.fileSizes); });
        const Timing dump = bestOf(fresh, [&] {
            kuv::KUVClassDump::classDumpWithExecutablePath(image.c_str(), (scratch / "out").c_str());
        });
        const Timing objdump = bestChild([] {}, {"llvm-objdump-16", "--macho", "--objc-meta-data", image.string()});
        const Timing cli = bestChild(fresh, {KUV_CLI_PATH, "headers", image.string(), (scratch / "cli").string()});

        const double imageMegabytes = static_cast<double>(fs::file_size(image)) / 1e6;
        const double limitMegabytes = 2 * imageMegabytes + static_cast<double>(output.bytes) / 1e6;
        fmt::print("{:>7} {:>6.1f} {:>6} | {:>15} {:>15} {:>15} {:>15} | {:>8.2f} {:>6.2f} | {:>7.1f} {:>9.1f}\n",
                   count, imageMegabytes, output.fileSizes.size(), cell(formatting), cell(dump), cell(floor),
                   cell(objdump), objdump.cpu / formatting.cpu, dump.cpu / floor.cpu,
                   static_cast<double>(cli.peakKilobytes - idle.peakKilobytes) / 1e3, limitMegabytes);
        const double perClass = dump.cpu / std::stod(count);
        if (firstPerClass == 0) firstPerClass = perClass;
        fmt::print("{:>7}   whole dump per class {:.1f} us, {:.2f}x the first size's\n", "", perClass * 1e6,
                   perClass / firstPerClass);
    }
    fmt::print("targets: objdump/decode >= 3, dump/floor <= 1.25, per-class cost flat, peak < limit\n");
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
