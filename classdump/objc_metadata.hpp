// The decoded Objective-C metadata of one Mach-O image, as the interface
// writer consumes it. Every string_view points into the read-only mapping of
// the executable (or into storage owned by the engine), so the model stays
// valid exactly as long as the ClassInterfaceDumper that produced it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kuv::classdump {

struct MethodInfo {
    std::string_view selector;
    std::string_view typeEncoding;  // extended method type for protocols where present
};

struct IvarInfo {
    std::optional<std::string_view> name;  // entries without a name are not printed
    std::string_view typeEncoding;
};

struct PropertyInfo {
    std::string_view name;
    std::string_view attributes;  // runtime attribute string: "T@\"NSString\",C,N,V_name"
};

struct ProtocolInfo {
    std::string_view name;
    std::vector<std::string_view> adoptedProtocols;  // metadata order
    std::vector<MethodInfo> classMethods;             // stored order
    std::vector<MethodInfo> instanceMethods;
    std::vector<MethodInfo> optionalClassMethods;
    std::vector<MethodInfo> optionalInstanceMethods;
    std::vector<PropertyInfo> properties;
};

struct ClassInfo {
    std::string_view name;
    std::optional<std::string_view> superclassName;
    // Install path of the library that defines the superclass, when it is
    // bound from another image ("/System/Library/Frameworks/UIKit.framework/UIKit").
    std::optional<std::string_view> superclassLibrary;
    std::vector<std::string_view> adoptedProtocols;
    std::vector<IvarInfo> ivars;
    std::vector<MethodInfo> classMethods;     // stored order; a list with foreign
    std::vector<MethodInfo> instanceMethods;  // entry size decodes to empty
    std::vector<PropertyInfo> properties;
    bool isExported = false;  // class symbol is an external symbol of the image
};

struct CategoryInfo {
    std::string_view name;
    std::optional<std::string_view> className;
    std::optional<std::string_view> classLibrary;  // as ClassInfo::superclassLibrary
    std::vector<std::string_view> adoptedProtocols;
    std::vector<MethodInfo> classMethods;
    std::vector<MethodInfo> instanceMethods;
    std::vector<PropertyInfo> properties;
};

struct ImageSummary {
    std::string_view path;                        // path the image was opened by
    uint32_t fileType = 0;                        // MH_EXECUTE = 2, MH_DYLIB = 6, ...
    std::optional<std::string_view> installName;  // LC_ID_DYLIB
    bool hasObjCMetadata = false;  // __OBJC segment, or __objc_imageinfo in __DATA_CONST/__DATA
    bool isEncrypted = false;      // an encryption command with a non-zero id
    bool is64Bit = true;
};

// Receives the metadata in the order the interface files are written:
// protocols sorted by name (each name once), then classes in class-list order,
// then categories in category-list order.
class MetadataVisitor {
public:
    virtual ~MetadataVisitor() = default;
    virtual void willVisit(const ImageSummary&) {}
    virtual void visitProtocol(const ProtocolInfo&) {}
    virtual void visitClass(const ClassInfo&) {}
    virtual void visitCategory(const CategoryInfo&) {}
    virtual void didVisit() {}
};

}  // namespace kuv::classdump
