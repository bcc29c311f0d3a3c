// Decodes the Objective-C 2 metadata of one Mach-O image (32- or 64-bit)
// into the model of objc_metadata.hpp. Every string points into the image.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "classdump/expected.hpp"
#include "classdump/macho/macho_image.hpp"
#include "classdump/objc_metadata.hpp"

namespace kuv::classdump::objc {

class ObjCDecoder {
public:
    explicit ObjCDecoder(const macho::MachOImage& image);

    // A segment "__OBJC", or a section "__objc_imageinfo" in "__DATA_CONST",
    // or in "__DATA" when there is no "__DATA_CONST".
    static bool hasObjCMetadata(const macho::MachOImage& image);

    // Addresses listed by every "__objc_classlist", "__objc_catlist" and
    // "__objc_protolist" section, in section order; null entries left out.
    Expected<std::vector<uint64_t>> classAddresses() const;
    Expected<std::vector<uint64_t>> categoryAddresses() const;
    Expected<std::vector<uint64_t>> protocolAddresses() const;

    Expected<ClassInfo> decodeClass(uint64_t address) const;
    Expected<CategoryInfo> decodeCategory(uint64_t address) const;
    Expected<ProtocolInfo> decodeProtocol(uint64_t address) const;

private:
    struct MethodList {
        std::vector<MethodInfo> methods;
        uint64_t count = 0;  // as recorded, also for a list that is skipped
    };

    Expected<std::vector<uint64_t>> listAddresses(std::string_view sectionName) const;
    Expected<uint64_t> pointerTarget(uint64_t address, std::string_view what) const;
    Expected<std::string_view> stringAtPointer(uint64_t address, std::string_view what) const;
    Expected<std::string_view> nameAtPointer(uint64_t address) const;
    Expected<void> checkArray(uint64_t address, uint64_t count, uint64_t stride, std::string_view what) const;

    Expected<std::string_view> classNameAt(uint64_t classAddress) const;
    Expected<uint64_t> readOnlyDataOf(uint64_t classAddress) const;
    Expected<MethodList> methodList(uint64_t listAddress) const;
    Expected<std::vector<IvarInfo>> ivarList(uint64_t listAddress) const;
    Expected<std::vector<PropertyInfo>> propertyList(uint64_t listAddress) const;
    Expected<std::vector<std::string_view>> protocolNames(uint64_t listAddress) const;
    Expected<std::string_view> protocolNameAt(const macho::ResolvedPointer& pointer) const;

    // The referenced class's name and, when bound from another image, the
    // install path of its library.
    struct ClassReference {
        std::optional<std::string_view> name;
        std::optional<std::string_view> library;
    };
    Expected<ClassReference> classReference(uint64_t slotAddress, std::string_view what) const;

    const macho::MachOImage& image_;
    uint64_t pointer_;
};

}  // namespace kuv::classdump::objc
