// The decoder against the committed Mach-O fixtures: llvm-objdump's reading
// of every classic-dyld-info build, the same metadata from every other build
// of the same source, and the variants whose output differs on purpose.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canonical_metadata.hpp"
#include "classdump/class_interface_dumper.hpp"
#include "tests/support/directory_files.hpp"

namespace kuv::fixtures {
namespace {

namespace fs = std::filesystem;
using classdump::Architecture;
using classdump::ClassInterfaceDumper;
using test_support::sortedFileNames;

// Also passed for the x86_64, i386 and PowerPC fixtures, whose tests count on an image of another
// architecture still being loaded.
constexpr Architecture kArm64Device{classdump::kCpuTypeArm64, 0};

fs::path binary(const std::string& name) { return fixtureDirectory() / "bin" / name; }

// Records a failure and returns null instead of asserting, since ASSERT_ macros need a function
// that returns void. Callers have to check for null before they use the engine.
std::unique_ptr<ClassInterfaceDumper> load(const fs::path& path) {
    auto engine = ClassInterfaceDumper::openAndLoad(path, kArm64Device);
    if (!engine) {
        ADD_FAILURE() << path << ": " << engine.error().reason;
        return nullptr;
    }
    return std::move(engine).value();
}

// Gives an empty string when loading fails, but also for an image without anything to print, which
// is why a test should make sure that its expected text is not empty.
std::string canonical(const fs::path& path, CanonicalDetail detail) {
    auto engine = load(path);
    return engine ? canonicalText(*engine, detail) : std::string();
}

// Test names may hold letters, digits and underscores, so App-arm64-chained becomes
// App_arm64_chained. Two files whose names become equal would clash, as names within a suite must
// differ.
std::string testNameOf(const std::string& fileName) {
    std::string name;
    for (char c : fileName) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// --- llvm-objdump's reading of each classic build ---------------------------

class ObjdumpAgreement : public testing::TestWithParam<std::string> {};

TEST_P(ObjdumpAgreement, DecodesWhatObjdumpReads) {
    const std::string expectedName = GetParam();
    // The parameter must end in a four-character extension: Showcase-arm64-classic.dylib.txt would
    // name the image Showcase-arm64-classic.dylib.
    const std::string imageName = expectedName.substr(0, expectedName.size() - 4);  // less ".txt"
    const std::string want = readFile(fixtureDirectory() / "expected" / expectedName);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(canonical(binary(imageName), CanonicalDetail::objdumpComparable), want);
}

// The directory is listed when the program registers its tests, so a new expected file becomes a
// test without a change here.
INSTANTIATE_TEST_SUITE_P(ClassicBuilds, ObjdumpAgreement,
                         testing::ValuesIn(sortedFileNames(fixtureDirectory() / "expected")),
                         [](const auto& info) { return testNameOf(info.param); });

// --- other builds of one source decode to the same metadata -----------------

struct Twin {
    const char* variant;
    const char* original;
    const char* why;
};

// The 32-bit variants are held against the arm64_32 build because method types contain frame
// offsets that depend on pointer size: a getter is @16@0:8 with 8-byte pointers and @8@0:4 with
// 4-byte ones.
const Twin kTwins[] = {
    {"Showcase-arm64-chained.dylib", "Showcase-arm64-classic.dylib", "chained fixups, arm64"},
    {"Showcase-x86_64-chained.dylib", "Showcase-x86_64-classic.dylib", "chained fixups, x86_64"},
    {"Structures-arm64-chained.dylib", "Structures-arm64-classic.dylib", "chained fixups"},
    {"App-arm64-chained", "App-arm64-classic", "chained fixups, executable"},
    {"Showcase-arm64e-chained.dylib", "Showcase-arm64-classic.dylib",
     "arm64e pointers with authenticated rebases and binds"},
    {"Showcase-arm64e24-chained.dylib", "Showcase-arm64-classic.dylib",
     "arm64e userland pointers with 24-bit ordinals"},
    {"Showcase-arm64e9-chained.dylib", "Showcase-arm64-classic.dylib",
     "arm64e userland pointers: plain rebases are offsets"},
    {"Showcase-arm64offset-chained.dylib", "Showcase-arm64-classic.dylib",
     "arm64 pointers whose rebase targets are offsets"},
    {"App-arm64e-chained", "App-arm64-classic", "arm64e pointers in an image not at address 0"},
    {"App-arm64e9-chained", "App-arm64-classic", "arm64e userland pointers, image not at 0"},
    {"App-arm64offset-chained", "App-arm64-classic", "offset rebases, image not at 0"},
    {"Showcase-arm64-swiftflag.dylib", "Showcase-arm64-classic.dylib",
     "Swift bits in class data pointers"},
    {"Showcase-armv7-classic.dylib", "Showcase-arm64_32-classic.dylib", "32-bit ARM"},
    {"Showcase-i386-classic.dylib", "Showcase-arm64_32-classic.dylib", "32-bit Intel"},
    {"Showcase-ppc-classic.dylib", "Showcase-arm64_32-classic.dylib", "big-endian 32-bit"},
    {"Showcase-ppc64-classic.dylib", "Showcase-arm64-classic.dylib", "big-endian 64-bit"},
};

// GoogleTest finds this by argument-dependent lookup and prints the variant's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Twin& twin, std::ostream* os) { *os << twin.variant; }

class SameMetadata : public testing::TestWithParam<Twin> {};

TEST_P(SameMetadata, AsTheClassicBuild) {
    const Twin& twin = GetParam();
    // Adds what is special about the pair to failure messages in this scope, those from load()
    // included.
    SCOPED_TRACE(twin.why);
    const std::string want = canonical(binary(twin.original), CanonicalDetail::full);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(canonical(binary(twin.variant), CanonicalDetail::full), want);
}

INSTANTIATE_TEST_SUITE_P(Builds, SameMetadata, testing::ValuesIn(kTwins),
                         [](const auto& info) { return testNameOf(info.param.variant); });

// llvm-objdump 16 prints neither the optional methods nor the properties nor
// the adopted protocols of a protocol, nor extended method types; this is
// what Showcase.m declares, checked by hand.
TEST(ProtocolsBeyondObjdump, CarryOptionalMethodsPropertiesAndExtendedTypes) {
    const std::string text = canonical(binary("Showcase-arm64-classic.dylib"), CanonicalDetail::full);
    // Protocols are printed before classes, so the text up to the first class heading holds the
    // protocols. The space in the pattern keeps it from matching classmethod lines.
    const size_t end = text.find("class ");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(0, end),
              "protocol NSObject\n"
              "  method isEqual: c24@0:8@16\n"
              "  method self @16@0:8\n"
              "  method hash Q16@0:8\n"
              "  optmethod debugDescription @16@0:8\n"
              "  property hash TQ,R\n"
              "protocol ShowcaseDataSource\n"
              "  adopts NSObject\n"
              "  method numberOfItems q16@0:8\n"
              "  method itemAtIndex: @24@0:8q16\n"
              "protocol ShowcaseDelegate\n"
              "  adopts NSObject\n"
              "  adopts ShowcaseDataSource\n"
              "  method showcase:didSelect: v32@0:8@16@\"NSString\"24\n"
              "  method delegateName @\"NSString\"16@0:8\n"
              "  method source @\"<ShowcaseDataSource>\"16@0:8\n"
              "  method setSource: v24@0:8@\"<ShowcaseDataSource>\"16\n"
              "  classmethod defaultDelegate @16@0:8\n"
              "  optmethod showcaseDidFinish: v24@0:8@16\n"
              "  optmethod runWithCompletion: v24@0:8@?<v@?@\"NSString\"c>16\n"
              "  optmethod isEnabled c16@0:8\n"
              "  optmethod setEnabled: v20@0:8c16\n"
              "  optclassmethod supportsOptional c16@0:8\n"
              "  property delegateName T@\"NSString\",R,C,N\n"
              "  property source T@\"<ShowcaseDataSource>\",W,N\n"
              "  property enabled Tc,N,GisEnabled\n");
}

// --- variants whose output differs on purpose --------------------------------

std::string withoutLinesStarting(const std::string& text, const std::vector<std::string>& prefixes) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The newline stays with its line, so kept lines join up unchanged; a last line without
        // one runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // rfind at position 0 looks at the start of the line and nowhere else, so the prefixes
        // have to include the indentation.
        const bool drop = std::any_of(prefixes.begin(), prefixes.end(),
                                      [&](const std::string& p) { return line.rfind(p, 0) == 0; });
        if (!drop) out += line;
        start = end;
    }
    return out;
}

TEST(FixtureVariants, RelativeMethodListsAreSkippedWhole) {
    // Every method list of the image is relative; properties stay.
    const std::string original = canonical(binary("Showcase-arm64-classic.dylib"), CanonicalDetail::full);
    const std::string relative = canonical(binary("Showcase-arm64-relative.dylib"), CanonicalDetail::full);
    EXPECT_EQ(relative, withoutLinesStarting(original, {"  method ", "  classmethod ", "  optmethod ",
                                                        "  optclassmethod "}));
    // Equal texts alone would not show that properties were decoded, so one known property is
    // looked for.
    EXPECT_NE(relative.find("  property title "), std::string::npos);
}

// The canonical text with the extended type information of protocol methods
// taken out, as the plain method lists hold them.
std::string withPlainProtocolMethodTypes(const std::string& text) {
    std::string out;
    bool inProtocol = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        // A line without indentation is a heading and sets the state for the lines up to the next
        // heading. line[0] exists, as each line holds at least one character.
        if (line[0] != ' ') inProtocol = line.rfind("protocol ", 0) == 0;
        // Finds the space in front of the types by skipping the indentation, the kind and the
        // selector: in "  method isEqual: c24@0:8@16" it is at 17. Lines with two words, such as
        // adopts, give npos.
        const size_t typesAt = line.find(' ', line.find(' ', 2) + 1);
        // The word also matches inside classmethod, optmethod and optclassmethod. Property lines
        // are excluded by their start, as their text could contain it too.
        const bool method = line.find("method ") != std::string::npos && line.rfind("  property", 0) != 0;
        if (inProtocol && method && typesAt != std::string::npos) {
            // The length leaves out the newline, which is put back after the types are stripped:
            // delegateName @"NSString"16@0:8 becomes delegateName @16@0:8.
            line = line.substr(0, typesAt + 1) +
                   withoutExtendedTypeInfo(line.substr(typesAt + 1, line.size() - typesAt - 2)) + "\n";
        }
        out += line;
        start = end;
    }
    return out;
}

TEST(FixtureVariants, ProtocolsWithoutExtendedTypesUseThePlainTypes) {
    const std::string plain =
        withPlainProtocolMethodTypes(canonical(binary("Showcase-arm64-classic.dylib"), CanonicalDetail::full));
    ASSERT_NE(plain.find("  method showcase:didSelect: v32@0:8@16@24\n"), std::string::npos);
    // No pointer to the extended types, and a protocol record too short to hold one.
    EXPECT_EQ(canonical(binary("Showcase-arm64-noexttypes-null.dylib"), CanonicalDetail::full), plain);
    EXPECT_EQ(canonical(binary("Showcase-arm64-noexttypes-size.dylib"), CanonicalDetail::full), plain);
}

TEST(FixtureVariants, SectionWithWrongRecordedOffsetIsReadAtItsComputedOffset) {
    // Built step by step and not through load(), because the sink must be in place before loading
    // for a warning given at that point to be caught.
    auto engine = std::make_unique<ClassInterfaceDumper>();
    std::string warnings;
    engine->setWarningSink([&](std::string_view line) { warnings += line; });
    auto file = classdump::InputFile::open(binary("Showcase-arm64-badsectoffset.dylib"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(engine->load(std::move(file)));
    ASSERT_TRUE(engine->processObjectiveCMetadata());
    // Decoding runs before the warnings are compared, so the exact match below also shows that the
    // visit adds no second warning.
    EXPECT_EQ(canonicalText(*engine, CanonicalDetail::full),
              canonical(binary("Showcase-arm64-classic.dylib"), CanonicalDetail::full));
    // The recorded offset is the computed one plus 0x40.
    EXPECT_EQ(warnings,
              "Warning: Invalid section offset 0x00009830 replaced with 0x000097f0 in "
              "__DATA,__objc_classlist\n")
        << warnings;
}

TEST(FixtureVariants, StrippedExecutableHasNoExportedClass) {
    const std::string stripped = canonical(binary("App-arm64-stripped"), CanonicalDetail::full);
    const std::string original = canonical(binary("App-arm64-classic"), CanonicalDetail::full);
    EXPECT_NE(original.find("class AppDelegate\n"), std::string::npos);
    // Stripping may change no more than the export marks, so hidden lines are taken out of both
    // texts before they are compared.
    EXPECT_EQ(withoutLinesStarting(stripped, {"  hidden"}), withoutLinesStarting(original, {"  hidden"}));
    size_t classes = 0, hidden = 0;
    // The newline in front keeps out the indented class lines of categories. ++at steps off the
    // match so that the next search finds another one.
    for (size_t at = 0; (at = stripped.find("\nclass ", at)) != std::string::npos; ++at) ++classes;
    for (size_t at = 0; (at = stripped.find("\n  hidden\n", at)) != std::string::npos; ++at) ++hidden;
    EXPECT_EQ(classes, 2u);
    EXPECT_EQ(hidden, classes);
}

TEST(FixtureVariants, EncryptedImageDecodesToNothing) {
    auto engine = load(binary("Showcase-arm64-encrypted.dylib"));
    // An encrypted image loads without error, so the empty text below has to be told from a failed
    // load, which would give no engine.
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->image().isEncrypted);
    EXPECT_EQ(canonicalText(*engine, CanonicalDetail::full), "");
}

TEST(FixtureVariants, ImageWithoutObjectiveCHasNoMetadata) {
    auto engine = load(binary("NoObjC-arm64.dylib"));
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->image().hasObjCMetadata);
    EXPECT_EQ(canonicalText(*engine, CanonicalDetail::full), "");
}

TEST(FixtureVariants, LibraryKnowsItsInstallName) {
    auto library = load(binary("Showcase-arm64-classic.dylib"));
    ASSERT_TRUE(library);
    // File type 6 is a dylib and 2 an executable in Mach-O; an executable has no install name, so
    // the field stays unset.
    EXPECT_EQ(library->image().fileType, 6u);
    EXPECT_EQ(library->image().installName, "/usr/lib/libShowcase.dylib");
    EXPECT_TRUE(library->image().hasObjCMetadata);
    auto executable = load(binary("App-arm64-chained"));
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->image().fileType, 2u);
    EXPECT_FALSE(executable->image().installName);
    EXPECT_TRUE(executable->image().hasObjCMetadata);  // __objc_imageinfo in __DATA_CONST
}

// --- more than 10,000 classes and categories ------------------------------------

fs::path unpackedManyClassImage() {
    // The process id keeps test processes running at the same time from writing the same file.
    const fs::path out = fs::temp_directory_path() /
                         ("kuv-many-" + std::to_string(::getpid()) + ".dylib");
    gzFile in = gzopen(binary("Many-arm64-classic.dylib.gz").c_str(), "rb");
    if (!in) return {};
    std::ofstream file(out, std::ios::binary);
    char buffer[1 << 16];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) file.write(buffer, n);
    gzclose(in);
    // The stream is flushed and closed as the function returns, so the caller can open the image
    // at once.
    return out;
}

// Copies the names into strings of its own, so the lists do not depend on the engine's records
// after each call.
class NameCollector : public classdump::MetadataVisitor {
public:
    void visitClass(const classdump::ClassInfo& cls) override { classes.emplace_back(cls.name); }
    void visitCategory(const classdump::CategoryInfo& category) override {
        categories.push_back(std::string(category.className.value_or("")) + "(" +
                             std::string(category.name) + ")");
    }
    std::vector<std::string> classes;
    std::vector<std::string> categories;
};

TEST(ManyClasses, BatchedVisitKeepsListOrder) {
    const fs::path image = unpackedManyClassImage();
    ASSERT_FALSE(image.empty());
    auto engine = load(image);
    ASSERT_TRUE(engine);
    std::vector<std::string> want;
    // The count is one above 10,000 and the order is numeric, M2 before M10, so a batch delivered
    // out of turn or a sort by name would show.
    for (int i = 1; i <= 10001; ++i) want.push_back("M" + std::to_string(i));
    for (int pass = 0; pass < 2; ++pass) {  // a second visit sees the same
        // Each pass needs a new collector, as its lists would otherwise grow to twice the length.
        NameCollector visitor;
        engine->visit(visitor);
        EXPECT_EQ(visitor.classes, want);
        EXPECT_EQ(visitor.categories, (std::vector<std::string>{"M1(C1)", "M2(C2)", "M3(C3)"}));
    }
    // The engine goes before its file is deleted, so it cannot still be holding the file open or
    // mapped.
    engine.reset();
    fs::remove(image);
}

// --- malformed files fail with a reason, never crash ----------------------------

class Malformed : public testing::TestWithParam<std::string> {};

TEST_P(Malformed, FailsWithAReason) {
    // Opens the file directly, because load() would record the expected error as a test failure.
    auto engine = ClassInterfaceDumper::openAndLoad(binary("malformed/" + GetParam()), kArm64Device);
    ASSERT_FALSE(engine) << "decoded without complaint";
    EXPECT_FALSE(engine.error().reason.empty());
    EXPECT_EQ(engine.error().reason.find('\n'), std::string::npos) << engine.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Files, Malformed,
                         testing::ValuesIn(sortedFileNames(fixtureDirectory() / "bin" / "malformed")),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace kuv::fixtures
