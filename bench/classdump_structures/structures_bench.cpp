// Structure and union analysis speed.
//
// Synthetic/N: N walked types (named structures from a shared pool with
// nesting, anonymous layouts differing in member names, conflicting names,
// templates, single-use structures), registered and analysed; the time per
// type should not grow with N.
// Image/*: the 20,000-class benchmark image with varied structures (made with
// tests/fixtures/macho/make_bench_image.sh, clang-16 and lld-16, unless
// KUV_BENCH_STRUCTURE_IMAGE names one): the analysis alone, then decoding and
// formatting every header with the analysis already done; VisitOnly is the
// decoding that both of them include.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "classdump/class_interface_dumper.hpp"
#include "classdump/interface_file_writer.hpp"
#include "classdump/types/structure_analysis.hpp"
#include "classdump/types/type_encoding_parser.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kuv::classdump;

// One prepared input for registerType: the parsed type and the flag passed along with it. Both are
// ready before timing starts, so parsing stays out of the measured loop.
struct Walked {
    ObjCType type;
    bool usedInMethod;
};

// Builds the encoding of pool structure k recursively. It has 2 + k % 4 scalars, and a k divisible
// by three also embeds structure k - 3, down to 0. Without names, k = 6 gives
// {BenchS6=Iqif{BenchS3=lscIq{BenchS0=if}}}. The same k yields the same layout with or without
// names, so both spellings describe one structure.
std::string poolStructure(size_t k, bool withNames) {
    static const char kScalars[] = "ifdlscIq";
    std::string members;
    for (size_t j = 0; j < 2 + k % 4; ++j) {
        if (withNames) members += fmt::format("\"m{}_{}\"", k, j);
        members += kScalars[(k + j) % 8];
    }
    if (k >= 3 && k % 3 == 0) {
        if (withNames) members += "\"inner\"";
        members += poolStructure(k - 3, withNames);
    }
    return fmt::format("{{BenchS{}={}}}", k, members);
}

// Each pass of the first loop appends six encodings and six flags, and the two vectors must stay
// in step because the second loop pairs them by index. The count is checked only between passes,
// so a few may be left over: 1024 types take 171 passes, which make 1026 encodings, and the last
// two are dropped.
std::vector<Walked> syntheticTypes(size_t count) {
    std::vector<std::string> encodings;
    std::vector<bool> inMethod;
    for (size_t i = 0; encodings.size() < count; ++i) {
        // 97 is not a multiple of three, so over 291 passes each pool structure turns up both with
        // member names and, as a method type, without them.
        const size_t k = i % 97;
        const bool method = i % 3 == 0;
        encodings.push_back(poolStructure(k, !method));
        inMethod.push_back(method);
        encodings.push_back(fmt::format("{{?=\"left{}\"i\"right{}\"i}}", i % 31, i % 31));
        inMethod.push_back(false);
        // 13 is odd, so each conflicting name gets both layouts: pass 0 gives BenchConflict0 one
        // double, pass 13 gives it two ints.
        encodings.push_back(i % 2 ? "{BenchConflict" + std::to_string(i % 13) + "=\"a\"i\"b\"i}"
                                  : "{BenchConflict" + std::to_string(i % 13) + "=\"a\"d}");
        inMethod.push_back(false);
        encodings.push_back(fmt::format("^(BenchU{}=\"i\"i\"f\"f\"s\"{})", k, poolStructure(k, true)));
        inMethod.push_back(i % 2 == 0);
        encodings.push_back(fmt::format("{{vector<BenchS{}, std::allocator<BenchS{}> >=^{}^{}}}", k, k,
                                        poolStructure(k, false), poolStructure(k, false)));
        inMethod.push_back(true);
        // Numbered by i itself, not by a remainder, so the count of distinct structures grows with
        // the input while the pools above stay bounded.
        encodings.push_back(fmt::format("{{_benchOnce{}=\"once\"i}}", i));
        inMethod.push_back(false);
    }
    std::vector<Walked> types;
    for (size_t i = 0; i < count; ++i) {
        auto parsed = parseTypeEncoding(encodings[i]);
        // A rejected encoding would shift the mix being measured, so the run stops instead of
        // skipping it.
        if (!parsed) std::abort();
        types.push_back(Walked{std::move(*parsed.value), inMethod[i]});
    }
    return types;
}

void Synthetic(benchmark::State& state) {
    const auto types = syntheticTypes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // A new analysis each round, since one already filled would meet only types it knows.
        // finishRegistration comes after the last registerType and is timed with it.
        StructureAnalysis analysis;
        for (const Walked& walked : types) analysis.registerType(walked.type, walked.usedInMethod);
        analysis.finishRegistration();
        benchmark::DoNotOptimize(analysis);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Synthetic)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity()->Unit(benchmark::kMillisecond);

// The image, made once per run.
const fs::path& benchImage() {
    // Runs on the first call only, and its result, even the empty path of a failed generation, is
    // kept for all later calls. A file left by an earlier run is reused as it is, so delete it
    // after changing the generator script.
    static const fs::path image = [] {
        if (const char* named = std::getenv("KUV_BENCH_STRUCTURE_IMAGE")) return fs::path(named);
        const fs::path made = fs::temp_directory_path() / "kuv-bench-structures-20000.dylib";
        if (!fs::exists(made)) {
            const std::string command =
                fmt::format("bash '{}' 20000 '{}' >/dev/null", KUV_BENCH_IMAGE_SCRIPT, made.string());
            if (std::system(command.c_str()) != 0) return fs::path();
        }
        return made;
    }();
    return image;
}

// A null result means the benchmark has already been marked as skipped, so callers must return
// before entering their timing loop. Loading happens ahead of that loop and is not timed.
std::unique_ptr<ClassInterfaceDumper> loadImage(benchmark::State& state) {
    if (benchImage().empty()) {
        state.SkipWithError("no benchmark image (needs clang-16 and ld64.lld-16)");
        return nullptr;
    }
    auto engine = ClassInterfaceDumper::openAndLoad(benchImage(), {kCpuTypeArm64, 0});
    if (!engine) {
        state.SkipWithError(engine.error().reason.c_str());
        return nullptr;
    }
    return std::move(*engine);
}

// What the analysis pays for decoding alone: a visit that does nothing.
void ImageVisitOnly(benchmark::State& state) {
    const auto engine = loadImage(state);
    if (!engine) return;
    for (auto _ : state) {
        MetadataVisitor nothing;
        engine->visit(nothing);
    }
}
BENCHMARK(ImageVisitOnly)->Unit(benchmark::kMillisecond);

void ImageAnalysis(benchmark::State& state) {
    const auto engine = loadImage(state);
    if (!engine) return;
    for (auto _ : state) {
        StructureAnalysis analysis;
        // Visits the whole image through the engine, so subtract ImageVisitOnly to get the
        // analysis alone.
        analysis.registerTypes(*engine);
        benchmark::DoNotOptimize(analysis);
    }
}
BENCHMARK(ImageAnalysis)->Unit(benchmark::kMillisecond);

void ImageFormatting(benchmark::State& state) {
    const auto engine = loadImage(state);
    if (!engine) return;
    StructureAnalysis analysis;
    // Done once, outside the loop, so the rounds share one finished analysis and time only the
    // writer and the visit.
    analysis.registerTypes(*engine);
    size_t files = 0;
    for (auto _ : state) {
        InterfaceFileWriter writer(*engine, analysis, fs::path("/nonexistent"));
        writer.setFileSink([&](std::string_view, std::string_view contents) {
            ++files;
            benchmark::DoNotOptimize(contents.data());
        });
        engine->visit(writer);
    }
    // The sink counts across all rounds, so the total is not multiplied by the iterations as in
    // Synthetic.
    state.SetItemsProcessed(static_cast<int64_t>(files));
}
BENCHMARK(ImageFormatting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
