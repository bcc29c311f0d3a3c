// Objective-C metadata decoded through the engine from synthetic images:
// list order, the method-list entry size rule, Swift-flagged data pointers,
// extended protocol types, and the batched visit of many classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adapters/header_dump_platform.hpp"
#include "classdump/class_interface_dumper.hpp"
#include "kuv/header_dump.hpp"
#include "synthetic_image.hpp"

namespace kuv::classdump {
namespace {

using testing::SyntheticImage;
using testing::TemporaryFile;

// Builds Mach-O images with Objective-C metadata, loads them through
// ClassInterfaceDumper::openAndLoad and checks what a visitor receives, or the reason loading
// failed. SyntheticImage hands back the address of each block it lays down, and those addresses go
// into later blocks, so a list, string or superclass must be built before whatever points to it.
// Malformed metadata is reported by openAndLoad and not by the visit, so each test checks the
// engine first. Visitors then record names, or copy whole records, in the order of the callbacks.
constexpr Architecture kArm64{kCpuTypeArm64, 0};

// Logs the three kinds of callback in one list with the kind as prefix, so the order between kinds
// can be checked as well as the order within one.
struct Recorder : MetadataVisitor {
    std::vector<std::string> events;
    void visitProtocol(const ProtocolInfo& p) override { events.push_back("protocol " + std::string(p.name)); }
    void visitClass(const ClassInfo& c) override { events.push_back("class " + std::string(c.name)); }
    void visitCategory(const CategoryInfo& c) override { events.push_back("category " + std::string(c.name)); }
};

// Joins each selector and type encoding with a space, keeping the order of the methods, so that a
// whole list can be compared at once.
std::vector<std::string> methodTexts(const std::vector<MethodInfo>& methods) {
    std::vector<std::string> texts;
    for (const MethodInfo& m : methods) texts.push_back(std::string(m.selector) + " " + std::string(m.typeEncoding));
    return texts;
}

TEST(ObjCDecoderTest, ClassesCategoriesAndProtocolsDecodeInTheirVisitOrder) {
    SyntheticImage image;
    image.imageInfo();
    // The high bit of 0x8000000C marks a relative method list, with entries of 12 bytes instead of
    // three pointers.
    const uint64_t relative = image.methodList({{"hidden", "v16@0:8"}}, 0x8000000C);
    // The low two bits of the size word are flags: 24 | 3 is 27, but the entries are still 24
    // bytes apart. Using 27 as the step would misread the second method.
    const uint64_t flagged = image.methodList({{"first", "v16@0:8"}, {"second", "c16@0:8"}}, 24 | 3);
    const uint64_t root = image.objcClass({.name = "Root", .instanceMethods = flagged});
    // dataFlagBits sets the low bit of the class's data pointer, as Swift classes do. The decoder
    // has to clear it before following the pointer, or it would read the class data one byte off.
    const uint64_t child = image.objcClass({.name = "Child",
                                            .superclass = root,
                                            .instanceMethods = relative,
                                            .classMethods = image.methodList({{"shared", "@16@0:8"}}),
                                            .dataFlagBits = 1});
    // One entry for each of Beta's two methods, the required one first. The zero leaves the
    // optional method without an extended type, so its plain encoding must survive.
    const uint64_t extendedTypes = image.words({image.string("v24@0:8@\"NSString\"16"), 0});
    const uint64_t beta = image.protocol("Beta", image.methodList({{"take:", "v24@0:8@16"}}),
                                         image.methodList({{"maybe", "v16@0:8"}}), extendedTypes);
    const uint64_t alpha = image.protocol("Alpha", 0, 0, 0);
    // The words are name, class, instance methods, class methods, protocols and properties; a zero
    // pointer stands for an empty list.
    const uint64_t category = image.words({image.string("Extras"), child, 0, 0, 0, 0});
    // Child is listed before its superclass although Root was built first, so the visit order
    // shows that list order counts and not address or inheritance.
    image.pointerSection("__objc_classlist", {child, root});
    image.pointerSection("__objc_catlist", {category});
    // Beta comes first and twice. The visit must give Alpha before Beta, and Beta once.
    image.pointerSection("__objc_protolist", {beta, alpha, beta});
    TemporaryFile file(image.build());

    auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
    ASSERT_TRUE(engine) << engine.error().reason;
    EXPECT_TRUE((*engine)->image().hasObjCMetadata);

    // Calls the Recorder's version first and then stores a copy, so the events and the full
    // records line up by position.
    struct Capture : Recorder {
        std::vector<ClassInfo> classes;
        std::vector<ProtocolInfo> protocols;
        std::vector<CategoryInfo> categories;
        void visitClass(const ClassInfo& c) override { Recorder::visitClass(c), classes.push_back(c); }
        void visitProtocol(const ProtocolInfo& p) override { Recorder::visitProtocol(p), protocols.push_back(p); }
        void visitCategory(const CategoryInfo& c) override { Recorder::visitCategory(c), categories.push_back(c); }
    } capture;
    (*engine)->visit(capture);
    EXPECT_EQ(capture.events, (std::vector<std::string>{"protocol Alpha", "protocol Beta", "class Child",
                                                        "class Root", "category Extras"}));
    const ClassInfo& childInfo = capture.classes[0];
    EXPECT_EQ(childInfo.superclassName, "Root");
    // Root is defined in the same image, so the superclass has a name but no library.
    EXPECT_EQ(childInfo.superclassLibrary, std::nullopt);
    EXPECT_TRUE(childInfo.instanceMethods.empty());  // relative list: skipped whole
    EXPECT_EQ(methodTexts(childInfo.classMethods), std::vector<std::string>{"shared @16@0:8"});
    EXPECT_EQ(capture.classes[1].superclassName, std::nullopt);
    EXPECT_EQ(methodTexts(capture.classes[1].instanceMethods),
              (std::vector<std::string>{"first v16@0:8", "second c16@0:8"}));
    EXPECT_FALSE(childInfo.isExported);  // no symbol table at all
    // The category stores a pointer to its class, and the name is found through it.
    EXPECT_EQ(capture.categories[0].className, "Child");
    // The extended type replaces the plain one where present.
    EXPECT_EQ(methodTexts(capture.protocols[1].instanceMethods),
              std::vector<std::string>{"take: v24@0:8@\"NSString\"16"});
    EXPECT_EQ(methodTexts(capture.protocols[1].optionalInstanceMethods), std::vector<std::string>{"maybe v16@0:8"});
}

TEST(ObjCDecoderTest, MalformedMetadataFailsNamingThePlace) {
    struct Case {
        const char* name;
        // Adds the damaged metadata to an image that already has image info, so that the decoder
        // gets as far as reading it.
        std::function<void(SyntheticImage&)> build;
        const char* reason;
    };
    const Case cases[] = {
        {"class outside the image",
         [](SyntheticImage& i) { i.pointerSection("__objc_classlist", {0x900000}); },
         "the class at 0x900000"},
        {"class without data",
         [](SyntheticImage& i) { i.pointerSection("__objc_classlist", {i.words({0, 0, 0, 0, 0})}); },
         "its data pointer is null"},
        {"huge method count",
         [](SyntheticImage& i) {
             // The low half of the word is the entry size, 24, and the high half the count,
             // 0xffffffff. Together they claim about 96 GiB of entries, so the list must be
             // refused by comparing its extent with the image.
             const uint64_t list = i.words({24 | (0xffffffffull << 32)});
             i.pointerSection("__objc_classlist", {i.objcClass({.name = "Big", .instanceMethods = list})});
         },
         "the method list at"},
        {"ivar entries too small",
         [](SyntheticImage& i) {
             // Claims one entry of 8 bytes, while a 64-bit instance variable entry takes 32: three
             // pointers and two 32-bit numbers.
             const uint64_t list = i.words({8 | (1ull << 32), 0});
             i.pointerSection("__objc_classlist", {i.objcClass({.name = "Small", .ivars = list})});
         },
         "too small for an instance variable"},
        {"protocol list count past the end",
         [](SyntheticImage& i) {
             // A protocol list starts with a 64-bit count. 2^40 pointers of 8 bytes would need
             // 2^43 bytes, far past the end of the file.
             const uint64_t list = i.words({1ull << 40});
             i.pointerSection("__objc_classlist", {i.objcClass({.name = "P", .protocols = list})});
         },
         "the protocol list at"},
    };
    for (const Case& c : cases) {
        SyntheticImage image;
        image.imageInfo();
        c.build(image);
        TemporaryFile file(image.build());
        auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
        ASSERT_FALSE(engine) << c.name;
        EXPECT_NE(engine.error().reason.find(c.reason), std::string::npos) << c.name << ": " << engine.error().reason;
    }
}

// Two ways to leave metadata unread: the first image has no image info, the second has it but is
// marked as encrypted.
TEST(ObjCDecoderTest, WithoutImageInfoOrWhenEncryptedNothingIsDecoded) {
    for (bool encrypted : {false, true}) {
        SyntheticImage image;
        if (encrypted) {
            image.imageInfo();
            // The third word is the encryption id, and 1 makes the image count as encrypted.
            image.command(0x2C, {0x1000, 0x1000, 1, 0});
        }
        // A class list that would fail if it were read.
        image.pointerSection("__objc_classlist", {0x900000});
        TemporaryFile file(image.build());
        auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
        // Loading succeeds only if the pointer to 0x900000 is never followed, so this shows that
        // the list was left alone.
        ASSERT_TRUE(engine) << engine.error().reason;
        EXPECT_EQ((*engine)->image().isEncrypted, encrypted);
        // Image info was added in the encrypted round alone, so the two flags agree. Metadata is
        // reported as present even when it can't be read.
        EXPECT_EQ((*engine)->image().hasObjCMetadata, encrypted);
        Recorder recorder;
        (*engine)->visit(recorder);
        EXPECT_TRUE(recorder.events.empty());
    }
}

TEST(ObjCDecoderTest, ManyClassesAreVisitedInListOrderAgainAndAgain) {
    // 10,001 classes and categories together take the batched path.
    SyntheticImage image(0x200000);
    image.imageInfo();
    // All 10,000 classes share this list.
    const uint64_t list = image.methodList({{"m", "v16@0:8"}});
    std::vector<uint64_t> classes;
    for (int i = 0; i < 10'000; ++i)
        classes.push_back(image.objcClass({.name = "C" + std::to_string(i), .instanceMethods = list}));
    image.pointerSection("__objc_classlist", classes);
    image.pointerSection("__objc_catlist", {image.words({image.string("Last"), classes[0], 0, 0, 0, 0})});
    TemporaryFile file(image.build());
    auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
    ASSERT_TRUE(engine) << engine.error().reason;

    // A visitor that starts a nested visit from inside a callback.
    struct Nested : Recorder {
        // A local class can't use the variables of the function around it, so the engine is handed
        // in as a pointer. It is not owned and must be set before the visit starts.
        const ClassInterfaceDumper* engine = nullptr;
        size_t nestedCount = 0;
        void visitClass(const ClassInfo& c) override {
            Recorder::visitClass(c);
            // C4999 is the 5,000th class, so the nested visit runs while the outer one is half
            // done. The inner visitor is a plain Recorder and starts no further visit.
            if (c.name == "C4999") {
                Recorder inner;
                engine->visit(inner);
                nestedCount = inner.events.size();
            }
        }
    } visitor;
    visitor.engine = engine->get();
    (*engine)->visit(visitor);
    ASSERT_EQ(visitor.events.size(), 10'001u);
    // Comparing by index catches a class that was lost, repeated or moved between batches.
    for (int i = 0; i < 10'000; ++i) ASSERT_EQ(visitor.events[i], "class C" + std::to_string(i));
    EXPECT_EQ(visitor.events.back(), "category Last");
    // The nested visit sees the full 10,000 classes and the category from the start, so it doesn't
    // take over the outer visit's position.
    EXPECT_EQ(visitor.nestedCount, 10'001u);
}

TEST(ObjCDecoderTest, DamageInALaterBatchIsFoundBeforeAnythingIsWritten) {
    SyntheticImage image(0x200000);
    image.imageInfo();
    std::vector<uint64_t> classes;
    for (int i = 0; i < 10'000; ++i) classes.push_back(image.objcClass({.name = "C" + std::to_string(i)}));
    // The fifth word of a class is its data pointer. This broken class comes last, after 10,000
    // good ones, so a decoder that stopped checking early would miss it.
    classes.push_back(image.words({0, 0, 0, 0, 0}));  // no data pointer
    image.pointerSection("__objc_classlist", classes);
    TemporaryFile file(image.build());

    auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
    // No visit has taken place yet, so loading itself must have reached the last class.
    ASSERT_FALSE(engine);
    EXPECT_NE(engine.error().reason.find("its data pointer is null"), std::string::npos) << engine.error().reason;

    // Declared before the platform whose callback refers to it, so it outlives that callback.
    std::vector<std::string> lines;
    ScopedHeaderDumpPlatform platform(HeaderDumpPlatform{[] { return std::optional<Architecture>(kArm64); },
                                                         [&](std::string_view line) { lines.emplace_back(line); }});
    const auto output = file.directory() / "out";
    EXPECT_FALSE(KUVClassDump::classDumpWithExecutablePath(file.path().c_str(), output.c_str()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Error: the class at ")) << lines[0];
    // The good classes ahead of the broken one must not leave headers behind, nor even the
    // directory.
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace kuv::classdump

namespace kuv::classdump {
namespace {

// nlist_64 entries and their string table.
struct SymbolTable {
    // Starts with a zero byte so that no name gets index 0, which in a symbol table means no name.
    // The first name added lands at index 1.
    std::vector<uint8_t> strings{0};
    std::vector<uint8_t> entries;
    uint32_t count = 0;
    // Appends one 16-byte entry and returns its position, which is the number a relocation uses to
    // refer to the symbol.
    uint32_t add(std::string_view name, uint8_t type, uint16_t description) {
        const uint32_t nameIndex = static_cast<uint32_t>(strings.size());
        strings.insert(strings.end(), name.begin(), name.end());
        strings.push_back(0);
        uint8_t entry[16] = {};
        // Bytes 0 to 3 hold the index into the strings, byte 4 the type, byte 5 the section and
        // bytes 6 and 7 the description. The eight-byte value after them stays zero.
        std::memcpy(entry, &nameIndex, 4);
        entry[4] = type;
        entry[5] = type == 0x0f ? 1 : 0;
        std::memcpy(entry + 6, &description, 2);
        entries.insert(entries.end(), entry, entry + 16);
        return count++;
    }
};

TEST(ObjCDecoderTest, SymbolsDecideExportAndExternalRelocationsBindTheSuperclass) {
    SyntheticImage image;
    image.imageInfo();
    image.dylib(0xc, "/System/Library/Frameworks/UIKit.framework/UIKit");
    const uint64_t shown = image.objcClass({.name = "Shown"});
    const uint64_t hidden = image.objcClass({.name = "Hidden"});
    image.pointerSection("__objc_classlist", {shown, hidden});

    SymbolTable symbols;
    // The loader looks for the class name behind the prefix _OBJC_CLASS_$_. Type 0x0f has the
    // external bit set and 0x0e lacks it, and that bit alone separates Shown from Hidden here.
    symbols.add("_OBJC_CLASS_$_Shown", 0x0f, 0);   // external, defined in a section
    symbols.add("_OBJC_CLASS_$_Hidden", 0x0e, 0);  // local only
    // The high byte of the description is the library ordinal, so 1 << 8 picks library 1, the
    // UIKit path added above.
    const uint32_t view = symbols.add("_OBJC_CLASS_$_UIView", 0x01, 1 << 8);  // undefined, library 1
    const uint64_t symbolsAt = image.blob(symbols.entries);
    const uint64_t stringsAt = image.blob(symbols.strings);
    // The superclass slot of Shown, relative to the first writable segment.
    const uint32_t relocation[2] = {static_cast<uint32_t>(shown + 8 - testing::kDataStart),
                                    view | (3u << 25) | (1u << 27)};
    // The two words form one eight-byte entry. The second packs the symbol's position in its low
    // 24 bits, a length of 3 at bit 25 for 2^3 = 8 bytes, and the external flag at bit 27; with
    // symbol 2 it comes to 0x0E000002.
    const uint64_t relocationsAt = image.blob({reinterpret_cast<const uint8_t*>(relocation),
                                               reinterpret_cast<const uint8_t*>(relocation) + 8});
    image.command(0x2, {static_cast<uint32_t>(symbolsAt), symbols.count, static_cast<uint32_t>(stringsAt),
                        static_cast<uint32_t>(symbols.strings.size())});
    std::vector<uint32_t> dynamic(18, 0);
    dynamic[16] = static_cast<uint32_t>(relocationsAt);
    dynamic[17] = 1;
    image.command(0xb, dynamic);
    TemporaryFile file(image.build());

    auto engine = ClassInterfaceDumper::openAndLoad(file.path(), kArm64);
    ASSERT_TRUE(engine) << engine.error().reason;
    std::vector<ClassInfo> classes;
    struct Capture : MetadataVisitor {
        // Points to a vector owned by the test and has to be set before the visit, since the
        // callback writes through it unchecked.
        std::vector<ClassInfo>* out;
        void visitClass(const ClassInfo& c) override { out->push_back(c); }
    } capture;
    capture.out = &classes;
    (*engine)->visit(capture);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_TRUE(classes[0].isExported);
    EXPECT_FALSE(classes[1].isExported);
    EXPECT_EQ(classes[0].superclassName, "UIView");
    EXPECT_EQ(classes[0].superclassLibrary, "/System/Library/Frameworks/UIKit.framework/UIKit");
    EXPECT_EQ(classes[1].superclassName, std::nullopt);
}

}  // namespace
}  // namespace kuv::classdump
