// KUVClassDump::classDumpWithExecutablePath over the committed fixtures,
// posing as a device through the platform seam: the slice it picks, its
// failure lines, its result and what it leaves in the output directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "canonical_metadata.hpp"
#include "tests/support/directory_files.hpp"
#include "tests/support/dump_headers.hpp"
#include "tests/support/scratch_directory.hpp"

namespace kuv::fixtures {
namespace {

namespace fs = std::filesystem;
using classdump::Architecture;

// The posed device is matched by processor family, not by exact architecture: on kArm64 the table
// expects Slice_armv7s.h from a fat file whose ARM slices are all 32-bit.
constexpr Architecture kArm64{classdump::kCpuTypeArm64, 0};
constexpr Architecture kX86_64{classdump::kCpuTypeX86_64, 3};
constexpr Architecture kArmV7{classdump::kCpuTypeArm, 9};
// Compared for equality with everything on standard error, final newline included, so a second
// message fails the check too. Unreadable input and an unknown local processor both end in this
// one line.
constexpr std::string_view kNoArchitectureLine = "Error: Couldn't get local architecture\n";

// A fresh scratch directory per test, removed afterwards.
struct Scratch : test_support::ScratchDirectory {
    Scratch() : ScratchDirectory("kuv-dump-") {}
};

using test_support::DumpResult;
using test_support::dumpHeaders;
using test_support::sortedFileNames;

// --- the table ------------------------------------------------------------------

enum class Input { fixture, threeBytes, empty, text, missing, absent };

// How standard error is judged, separately from the result: noReadWriteSegment is a warning and
// goes with a result of true, while the noArchitecture and staticLibrary rows expect false.
enum class Failure {
    none,            // nothing on standard error
    noArchitecture,  // exactly the 39-byte line
    staticLibrary,   // "Error: " + the static-library reason + "\n"
    noReadWriteSegment,  // the relocation base warning, and nothing else
};

// One row holds the input, the posed device and the three outcomes checked after the dump: result,
// standard error and files. A new scenario needs only a new row, unless it needs a new kind of
// input or message.
struct DriverCase {
    const char* name;
    Input input;
    // Null in the rows that build their own input. Only the Input::fixture branch may read it,
    // because joining a null pointer to a path is undefined.
    const char* fixture;  // under bin/, for Input::fixture
    // Set to nullopt to pose as a device whose processor cannot be determined. The dump then fails
    // even on Slice-arm64.dylib, a file that needs no choice between slices.
    std::optional<Architecture> local;
    // True does not imply that files were written: NoObjectiveCMetadata succeeds without even
    // creating the output directory.
    bool result;
    Failure failure;
    // Files expected in the output directory; nullopt: the directory must not
    // even be created.
    std::optional<std::vector<std::string>> files;
};

using Files = std::vector<std::string>;

// The header's name tells which slice was picked. Together the fat rows fix the order of
// preference: a 64-bit slice of the device's family, then a 32-bit one of that family, then the
// first 64-bit slice of another family, then simply the first slice. An armv7 device given
// Fat-all.dylib therefore gets Slice_arm64.h. A thin file is dumped whatever its processor. The
// names in each list must be in sorted order, since they are compared with a sorted listing.
const DriverCase kCases[] = {
    {"ThinOfAnotherProcessorIsDumped", Input::fixture, "Slice-x86_64.dylib", kArm64, true,
     Failure::none, Files{"Slice_x86_64.h", "XQStructures.h"}},
    {"FatPrefers64BitOfOwnFamily", Input::fixture, "Fat-all.dylib", kArm64, true, Failure::none,
     Files{"Slice_arm64.h", "XQStructures.h"}},
    {"FatOnIntelDevicePicksIntel", Input::fixture, "Fat-all.dylib", kX86_64, true, Failure::none,
     Files{"Slice_x86_64.h", "XQStructures.h"}},
    {"FatOn32BitDeviceStillPrefers64BitOfFamily", Input::fixture, "Fat-all.dylib", kArmV7, true,
     Failure::none, Files{"Slice_arm64.h", "XQStructures.h"}},
    {"FatPrefers32BitOfOwnFamilyOverOther64Bit", Input::fixture, "Fat-32bit-arm.dylib", kArm64,
     true, Failure::none, Files{"Slice_armv7s.h", "XQStructures.h"}},
    {"FatOfOtherFamiliesPicksFirst64Bit", Input::fixture, "Fat-other-64bit.dylib", kArm64, true,
     Failure::none, Files{"Slice_x86_64.h", "XQStructures.h"}},
    {"FatOfOther32BitFamiliesPicksFirstSlice", Input::fixture, "Fat-other-32bit.dylib", kArm64,
     true, Failure::none, Files{"Slice_ppc.h", "XQStructures.h"}},
    {"FatArm64eBeforeArm64TakesTheFirst", Input::fixture, "Fat-arm64e-arm64.dylib", kArm64, true,
     Failure::none, Files{"Slice_arm64e.h", "XQStructures.h"}},
    {"FatMadeByLipo", Input::fixture, "Fat-lipo.dylib", kArm64, true, Failure::none,
     Files{"Slice_arm64.h", "XQStructures.h"}},
    {"FatWithoutSlices", Input::fixture, "Fat-empty.dylib", kArm64, false, Failure::noArchitecture,
     std::nullopt},
    {"FatWith64BitMagic", Input::fixture, "Fat-magic64.dylib", kArm64, false,
     Failure::noArchitecture, std::nullopt},
    {"FatStaticLibrary", Input::fixture, "Fat-static.a", kArm64, false, Failure::staticLibrary,
     std::nullopt},
    // Outside a fat file an archive is just a file that is not Mach-O.
    {"ThinStaticLibrary", Input::fixture, "Static-arm64.a", kArm64, false, Failure::noArchitecture,
     std::nullopt},
    {"ThreeByteFile", Input::threeBytes, nullptr, kArm64, false, Failure::noArchitecture,
     std::nullopt},
    {"EmptyFile", Input::empty, nullptr, kArm64, false, Failure::noArchitecture, std::nullopt},
    {"TextFile", Input::text, nullptr, kArm64, false, Failure::noArchitecture, std::nullopt},
    {"MissingFile", Input::missing, nullptr, kArm64, false, Failure::noArchitecture, std::nullopt},
    {"AbsentPath", Input::absent, nullptr, kArm64, false, Failure::noArchitecture, std::nullopt},
    {"UnknownLocalProcessor", Input::fixture, "Slice-arm64.dylib", std::nullopt, false,
     Failure::noArchitecture, std::nullopt},
    // A library with no writable segment at all also draws the relocation
    // base warning.
    {"NoObjectiveCMetadata", Input::fixture, "NoObjC-arm64.dylib", kArm64, true,
     Failure::noReadWriteSegment, std::nullopt},
    {"EncryptedWritesOnlySharedStructureFile", Input::fixture, "Showcase-arm64-encrypted.dylib",
     kArm64, true, Failure::none, Files{"XQStructures.h"}},
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failures, instead of the raw bytes of the structure.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

class HeaderDumpDriver : public testing::TestWithParam<DriverCase> {};

// Builds the input for the row, runs the dump once and then checks its three outcomes. Result and
// message use EXPECT, so a wrong result still shows the message that came with it.
TEST_P(HeaderDumpDriver, ResultLinesAndFiles) {
    const DriverCase& c = GetParam();
    Scratch scratch;
    std::string executable;
    switch (c.input) {
        case Input::fixture: executable = (fixtureDirectory() / "bin" / c.fixture).string(); break;
        case Input::threeBytes:
            executable = scratch.path() / "three";
            // Three bytes are one short of a four-byte magic number, so the file ends before its
            // kind can be read. The temporary stream closes at the end of the statement, which
            // puts the bytes on disk before the dump starts.
            std::ofstream(executable, std::ios::binary) << "\xca\xfe\xba";
            break;
        case Input::empty:
            executable = scratch.path() / "empty";
            // Opening the stream is what creates the file; nothing is written, so its length stays
            // zero.
            std::ofstream(executable, std::ios::binary).flush();
            break;
        case Input::text:
            executable = scratch.path() / "text";
            std::ofstream(executable, std::ios::binary) << "#!/bin/sh\necho not a Mach-O file\n";
            break;
        // A well-formed path at which nothing exists, as opposed to Input::absent, where there is
        // no path at all.
        case Input::missing: executable = scratch.path() / "missing"; break;
        // The string stays empty, but the call below passes a null pointer for this input and not
        // the empty string.
        case Input::absent: break;
    }
    // A nested path: the directory is created with its missing parents.
    const fs::path output = scratch.path() / "out" / "headers";
    const DumpResult got =
        dumpHeaders(c.input == Input::absent ? nullptr : executable.c_str(), output.c_str(), c.local);

    EXPECT_EQ(got.result, c.result);
    switch (c.failure) {
        case Failure::none: EXPECT_EQ(got.standardError, ""); break;
        case Failure::noArchitecture: EXPECT_EQ(got.standardError, kNoArchitectureLine); break;
        // Equality again, so the warning must not be joined by an error line.
        case Failure::noReadWriteSegment:
            EXPECT_EQ(got.standardError,
                      "Warning: Couldn't find first read/write segment for base address of "
                      "relocation entries.\n");
            break;
        case Failure::staticLibrary:
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(got.standardError.rfind("Error: ", 0), 0u) << got.standardError;
            EXPECT_NE(got.standardError.find("static libraries are not supported"), std::string::npos)
                << got.standardError;
            EXPECT_NE(got.standardError.find("arm64"), std::string::npos) << got.standardError;
            // The first newline must be the last character, which means exactly one finished line.
            // An empty string would pass as well, since npos equals 0 - 1 in size_t; the prefix
            // check above rules that out.
            EXPECT_EQ(got.standardError.find('\n'), got.standardError.size() - 1) << got.standardError;
            break;
    }
    if (c.files) {
        // ASSERT, because listing the directory below makes sense only if it exists.
        ASSERT_TRUE(fs::is_directory(output));
        EXPECT_EQ(sortedFileNames(output), *c.files);
    } else {
        // Looks at the parent "out" and not at "out/headers", so a run that created only the first
        // level is caught too.
        EXPECT_FALSE(fs::exists(scratch.path() / "out"));
    }
}

// The row's name becomes the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderDumpDriver, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- malformed executables: one error line, false, never a crash ---------------

class MalformedExecutable : public testing::TestWithParam<std::string> {};

TEST_P(MalformedExecutable, FailsWithOneErrorLine) {
    Scratch scratch;
    const fs::path executable = fixtureDirectory() / "bin" / "malformed" / GetParam();
    // The temporary path lives until the end of the full expression, so the pointer from c_str()
    // stays valid throughout the call.
    const DumpResult got = dumpHeaders(executable.c_str(), (scratch.path() / "out").c_str(), kArm64);
    EXPECT_FALSE(got.result);
    EXPECT_EQ(got.standardError.rfind("Error: ", 0), 0u) << got.standardError;
    EXPECT_EQ(got.standardError.find('\n'), got.standardError.size() - 1) << got.standardError;
}

// The cases come from a directory listing made before the tests run, so a file added under
// malformed/ becomes a case without a change here.
INSTANTIATE_TEST_SUITE_P(Files, MalformedExecutable,
                         testing::ValuesIn(sortedFileNames(fixtureDirectory() / "bin" / "malformed")),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest does not accept dots or dashes in test names. Two files
                             // that differ only in such characters, such as "a-b" and "a.b", would
                             // both become "a_b" and clash. The cast matters because isalnum is
                             // undefined for negative char values.
                             for (char ch : info.param) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// --- output directories that cannot be used --------------------------------------

const char* const kSlice = "Slice-arm64.dylib";

// Failing to write headers is not a failure of the dump: the result stays true and nothing is
// printed, so a caller can notice it only by looking at the directory.
TEST(HeaderDumpOutput, RegularFileAtOutputPathStillSucceedsWithoutFiles) {
    Scratch scratch;
    const fs::path output = scratch.path() / "taken";
    std::ofstream(output) << "keep me";
    const DumpResult got =
        dumpHeaders((fixtureDirectory() / "bin" / kSlice).c_str(), output.c_str(), kArm64);
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.standardError, "");
    EXPECT_EQ(readFile(output), "keep me");
    // Listing the parent shows that no header was put beside the occupied path either.
    EXPECT_EQ(sortedFileNames(scratch.path()), Files{"taken"});
}

TEST(HeaderDumpOutput, ReadOnlyParentStillSucceedsWithoutFiles) {
    // Permission bits do not stop root, so the headers would be written and the checks below would
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    Scratch scratch;
    const fs::path parent = scratch.path() / "locked";
    fs::create_directory(parent);
    // Read and execute still allow listing and entering the directory; without write permission
    // nothing can be created in it.
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec);
    const DumpResult got = dumpHeaders((fixtureDirectory() / "bin" / kSlice).c_str(),
                                       (parent / "out").c_str(), kArm64);
    // Restored straight after the call and before the checks, so the scratch directory can be
    // cleaned up even if something was created inside.
    fs::permissions(parent, fs::perms::owner_all);
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.standardError, "");
    EXPECT_TRUE(sortedFileNames(parent).empty());
}

// Root may write into read-only directories, but nobody creates one in /proc.
TEST(HeaderDumpOutput, DirectoryThatCannotBeCreatedStillSucceedsWithoutFiles) {
    if (!fs::is_directory("/proc/self")) GTEST_SKIP() << "no /proc";
    // Two levels are missing here, and the process id keeps the first from matching an existing
    // entry.
    const fs::path output = fs::path("/proc") / ("kuv-headers-" + std::to_string(::getpid())) / "out";
    const DumpResult got =
        dumpHeaders((fixtureDirectory() / "bin" / kSlice).c_str(), output.c_str(), kArm64);
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.standardError, "");
    // Checks the upper of the two missing levels, which would have to be created first.
    EXPECT_FALSE(fs::exists(output.parent_path()));
}

TEST(HeaderDumpOutput, MissingOutputArgumentWritesBareNamesIntoCurrentDirectory) {
    Scratch scratch;
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process. It is put back right after the call,
    // before any check, so later tests do not run inside a scratch directory that has been
    // removed. The fixture path is built after the change, so it must not be relative.
    fs::current_path(scratch.path());
    const DumpResult got = dumpHeaders((fixtureDirectory() / "bin" / kSlice).c_str(), nullptr, kArm64);
    fs::current_path(previous);
    EXPECT_TRUE(got.result);
    EXPECT_EQ(got.standardError, "");
    // The extra parentheses keep the macro from taking the comma between the braces as an argument
    // separator.
    EXPECT_EQ(sortedFileNames(scratch.path()), (Files{"Slice_arm64.h", "XQStructures.h"}));
}

}  // namespace
}  // namespace kuv::fixtures
