// Header files per second for the 20,000-class fixture image (decoded once),
// with real atomic writes and with the files discarded after formatting; the
// ratio of the two is the formatting share. A synthetic image of classes with
// members of every kind shows the cost of the type machinery on richer input.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "classdump/class_interface_dumper.hpp"
#include "classdump/interface_file_writer.hpp"
#include "classdump/types/structure_analysis.hpp"

namespace {

namespace fs = std::filesystem;
using namespace kuv::classdump;
using Source = InterfaceFileWriter::MetadataSource;

// Created on first use and named after the process, so parallel runs do not share files. It holds
// the unpacked fixture and the written headers until main removes it.
const fs::path& scratchDirectory() {
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("kuv-bench-writer-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return path;
}

// The fixture is stored compressed; it is unpacked and decoded once.
const ClassInterfaceDumper* manyClassEngine() {
    // A failed load is remembered as null, so each benchmark variant that asks for the engine
    // skips without trying again.
    static const std::unique_ptr<ClassInterfaceDumper> engine = []() -> std::unique_ptr<ClassInterfaceDumper> {
        const fs::path packed = fs::path(KUV_SOURCE_DIR) / "tests/fixtures/macho/bin/Many-arm64-classic.dylib.gz";
        const fs::path image = scratchDirectory() / "Many-arm64-classic.dylib";
        gzFile in = gzopen(packed.c_str(), "rb");
        if (!in) return nullptr;
        {
            // The enclosing block closes the stream, and so flushes it, before openAndLoad reads
            // the same file.
            std::ofstream out(image, std::ios::binary);
            char buffer[1 << 16];
            int n;
            while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.write(buffer, n);
        }
        gzclose(in);
        auto loaded = ClassInterfaceDumper::openAndLoad(image, {kCpuTypeArm64, 0});
        if (!loaded) return nullptr;
        return std::move(*loaded);
    }();
    return engine.get();
}

// 20,000 classes with instance variables, methods and properties of many
// types; the strings live as long as the program.
struct SyntheticImage {
    ImageSummary image;
    // A deque leaves existing elements in place as it grows, so whatever refers to an earlier name
    // stays valid. A vector could move its strings while the classes are being added.
    std::deque<std::string> names;
    std::vector<ProtocolInfo> protocols;
    std::vector<ClassInfo> classes;

    SyntheticImage() {
        image.path = "/Library/Frameworks/Synthetic.framework/Synthetic";
        image.fileType = 6;
        image.hasObjCMetadata = true;
        ProtocolInfo protocol;
        protocol.name = "SyntheticDelegate";
        protocol.instanceMethods = {{"didFinish:", "v24@0:8@\"NSError\"16"}};
        protocols.push_back(protocol);
        for (int i = 0; i < 20'000; ++i) {
            ClassInfo cls;
            cls.name = names.emplace_back("SyntheticClass" + std::to_string(i));
            cls.superclassName = "NSObject";
            cls.superclassLibrary = "/usr/lib/libobjc.A.dylib";
            cls.adoptedProtocols = {"SyntheticDelegate"};
            // Every seventh class, starting with 0, is not exported: 2,858 of the 20,000.
            cls.isExported = i % 7 != 0;
            // The structure here carries member names, while the frame method and property below
            // give the same CGRect without them. The other entries add a block without a
            // signature, a pointer to an array and an object known only by its protocol.
            cls.ivars = {{"_title", "@\"NSString\""},
                         {"_frame", "{CGRect=\"origin\"{CGPoint=\"x\"d\"y\"d}\"size\"{CGSize=\"width\"d\"height\"d}}"},
                         {"_flag", "c"},
                         {"_buffer", "^[16C]"},
                         {"_handler", "@?"},
                         {"_delegate", "@\"<SyntheticDelegate>\""}};
            cls.classMethods = {{"sharedInstance", "@16@0:8"}};
            // The numbers are frame size and argument offsets: v24@0:8@"NSString"16 returns void,
            // uses 24 bytes and has self at 0, the selector at 8 and the string at 16. Some
            // methods are accessors of the properties below (title, setTitle:, frame, isFlag);
            // others, such as count, belong to none.
            cls.instanceMethods = {{"title", "@\"NSString\"16@0:8"},
                                   {"setTitle:", "v24@0:8@\"NSString\"16"},
                                   {"frame", "{CGRect={CGPoint=dd}{CGSize=dd}}16@0:8"},
                                   {"runWithOptions:completion:", "v32@0:8@\"NSDictionary\"16@?<v@?c@\"NSError\">24"},
                                   {"isFlag", "c16@0:8"},
                                   {"count", "q16@0:8"},
                                   {".cxx_destruct", "v16@0:8"}};
            // The attributes tie each property to its instance variable by V, and G names a getter
            // that differs from the property, here isFlag for flag.
            cls.properties = {{"title", "T@\"NSString\",C,N,V_title"},
                              {"frame", "T{CGRect={CGPoint=dd}{CGSize=dd}},R,N,V_frame"},
                              {"flag", "Tc,N,GisFlag,V_flag"},
                              {"delegate", "T@\"<SyntheticDelegate>\",W,N,V_delegate"}};
            classes.push_back(std::move(cls));
        }
    }

    // Takes the same visitor as the engine's visit, so run can drive either one through a Source.
    // Protocols are delivered before the classes that adopt them, between willVisit and didVisit.
    void visit(MetadataVisitor& visitor) const {
        visitor.willVisit(image);
        for (const auto& p : protocols) visitor.visitProtocol(p);
        for (const auto& c : classes) visitor.visitClass(c);
        visitor.didVisit();
    }
};

const SyntheticImage& syntheticImage() {
    static const SyntheticImage image;
    return image;
}

// Times one full pass of the source through a new writer per iteration. With writeFiles unset, a
// sink takes the text and counts it; otherwise files go to the scratch directory, which is not
// emptied between iterations. No types are registered with the analysis, so its cost stays out of
// the figures.
void run(benchmark::State& state, const Source& source, bool writeFiles) {
    const fs::path out = scratchDirectory() / "out";
    size_t files = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        StructureAnalysis structures;
        InterfaceFileWriter writer(source, structures, out);
        if (!writeFiles) {
            writer.setFileSink([&](std::string_view, std::string_view text) {
                ++files;
                bytes += text.size();
                benchmark::DoNotOptimize(text.data());
            });
        }
        source(writer);
    }
    // Nothing is counted while files are really written, so one extra pass after the timed loop
    // measures a single round and is scaled up: 20,000 files over 3 iterations count as 60,000.
    // The discarding run has already summed its rounds and must not be scaled.
    if (writeFiles) {
        // As many files as the discarding run formats.
        StructureAnalysis structures;
        InterfaceFileWriter writer(source, structures, out);
        writer.setFileSink([&](std::string_view, std::string_view text) {
            ++files;
            bytes += text.size();
        });
        source(writer);
        files *= static_cast<size_t>(state.iterations());
        bytes *= static_cast<size_t>(state.iterations());
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ManyClassImage(benchmark::State& state) {
    const ClassInterfaceDumper* engine = manyClassEngine();
    if (!engine) {
        state.SkipWithError("Many-arm64-classic.dylib.gz could not be loaded");
        return;
    }
    // The argument chooses the mode: 0 discards the text, 1 writes files. The captured pointer
    // stays valid because the engine is a static.
    run(state, [engine](MetadataVisitor& v) { engine->visit(v); }, state.range(0) != 0);
}
BENCHMARK(BM_ManyClassImage)->ArgName("writeFiles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SyntheticImage(benchmark::State& state) {
    // The first call builds all the classes, before the timed loop begins.
    const SyntheticImage& image = syntheticImage();
    run(state, [&image](MetadataVisitor& v) { image.visit(v); }, state.range(0) != 0);
}
BENCHMARK(BM_SyntheticImage)->ArgName("writeFiles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the scratch directory can be removed once all
// benchmarks are done; they share it, so it must not go earlier. The error code keeps a failed
// removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratchDirectory(), ignored);
    return 0;
}
