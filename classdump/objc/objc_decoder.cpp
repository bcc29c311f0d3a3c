/*
 * Turns the Objective-C runtime structures of a Mach-O image into plain records of classes,
 * categories and protocols. The section lists supply the addresses that the decode methods take;
 * those read fixed fields and follow pointers to the method, instance variable, property and
 * protocol lists. Pointer reads go through the image, which resolves fixups, and a list's extent
 * is checked against the file before space is reserved for it. A slot bound to another image
 * yields a name where a class or protocol is referenced, but is an error in string and list
 * fields. The first failed read ends the decode, and its error gains context on the way out.
 */
#include "classdump/objc/objc_decoder.hpp"

#include <fmt/format.h>

// Early return of the error of an Expected; KUV_TRY_IN adds where it happened.
#define KUV_TRY(var, expr)                                  \
    auto var##Result = (expr);                              \
    if (!var##Result) return std::move(var##Result).takeError(); \
    auto var = std::move(*var##Result)

// Both macros expand to several statements and declare two names in the enclosing scope, so
// neither can be the unbraced body of an if or loop, and a variable name works once per scope.
#define KUV_TRY_IN(var, expr, what, address)                            \
    auto var##Result = (expr);                                          \
    if (!var##Result) return within(what, address, var##Result.error()); \
    auto var = std::move(*var##Result)

namespace kuv::classdump::objc {
namespace {

constexpr std::string_view kClassSymbolPrefix = "_OBJC_CLASS_$_";
constexpr std::string_view kProtocolSymbolPrefix = "__OBJC_PROTOCOL_$_";

// Each caller puts its own place in front, so nested errors read from the outside in: the class at
// one address, then the method list at another, then the reason.
Error within(std::string_view what, uint64_t address, const Error& error) {
    return Error{fmt::format("{} at 0x{:x}: {}", what, address, error.reason)};
}

// A name without the prefix is returned whole, so symbols that follow another naming scheme still
// give something to print.
std::string_view withoutPrefix(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) ? name.substr(prefix.size()) : name;
}

}  // namespace

ObjCDecoder::ObjCDecoder(const macho::MachOImage& image) : image_(image), pointer_(image.pointerSize()) {}

// An __OBJC segment is enough by itself. Otherwise the image info section is sought in
// __DATA_CONST when that segment exists, with no second look in __DATA, and in __DATA only when it
// does not.
bool ObjCDecoder::hasObjCMetadata(const macho::MachOImage& image) {
    if (image.segmentNamed("__OBJC")) return true;
    if (image.segmentNamed("__DATA_CONST")) return image.section("__DATA_CONST", "__objc_imageinfo") != nullptr;
    return image.section("__DATA", "__objc_imageinfo") != nullptr;
}

// Gathers the non-null pointers of every section with this name, whatever its segment, in
// load-command order.
Expected<std::vector<uint64_t>> ObjCDecoder::listAddresses(std::string_view sectionName) const {
    std::vector<uint64_t> addresses;
    for (const macho::Section* section : image_.sectionsNamed(sectionName)) {
        // Division drops a trailing partial slot: 20 bytes with 8-byte pointers give 2 entries.
        const uint64_t count = section->size / pointer_;
        if (count == 0) continue;
        // This comes before the reserve so that a corrupt section size ends in an error, not a
        // huge allocation.
        if (auto ok = checkArray(section->address, count, pointer_, "its entries"); !ok)
            return within(fmt::format("section {},{}", section->segmentName, section->name), section->address,
                          ok.error());
        addresses.reserve(addresses.size() + count);
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t slot = section->address + i * pointer_;
            auto pointer = image_.readPointer(slot, "an entry");
            if (!pointer) return within(fmt::format("section {},{}", section->segmentName, section->name),
                                        section->address, pointer.error());
            // The listed structures have to be decoded from this image, so a bound entry is an
            // error, whereas a null one is merely left out.
            if (pointer->bind)
                return Error{fmt::format("section {},{} entry {} at 0x{:x} is bound to {} in another image",
                                         section->segmentName, section->name, i, slot, pointer->bind->name)};
            if (pointer->address != 0) addresses.push_back(pointer->address);
        }
    }
    return addresses;
}

Expected<std::vector<uint64_t>> ObjCDecoder::classAddresses() const { return listAddresses("__objc_classlist"); }
Expected<std::vector<uint64_t>> ObjCDecoder::categoryAddresses() const { return listAddresses("__objc_catlist"); }
Expected<std::vector<uint64_t>> ObjCDecoder::protocolAddresses() const { return listAddresses("__objc_protolist"); }

// Confirms that count entries of stride bytes lie inside one segment's file contents. List readers
// call it before reserving memory or computing entry addresses from a count taken from the file.
Expected<void> ObjCDecoder::checkArray(uint64_t address, uint64_t count, uint64_t stride,
                                       std::string_view what) const {
    // Dividing avoids overflow in the product below: 2^61 entries of 8 bytes would wrap to a
    // length of 0 and pass. The zero test only guards the division.
    if (stride != 0 && count > image_.view().size() / stride)
        return Error{fmt::format("{} ({} entries of 0x{:x} bytes at 0x{:x}) are larger than the file", what, count,
                                 stride, address)};
    auto offset = image_.fileOffsetOf(address, count * stride, what);
    if (!offset) return std::move(offset).takeError();
    return {};
}

// Follows a pointer that must stay within this image. Null comes back as 0 without an error,
// leaving each caller to decide whether the field is optional.
Expected<uint64_t> ObjCDecoder::pointerTarget(uint64_t address, std::string_view what) const {
    auto pointer = image_.readPointer(address, what);
    if (!pointer) return std::move(pointer).takeError();
    if (pointer->bind)
        return Error{fmt::format("{} at 0x{:x} is bound to {} in another image", what, address, pointer->bind->name)};
    return pointer->address;
}

// For optional strings: a null pointer gives an empty view, so callers cannot tell it from a
// string that is present but empty. nameAtPointer is the strict counterpart.
Expected<std::string_view> ObjCDecoder::stringAtPointer(uint64_t address, std::string_view what) const {
    KUV_TRY(target, pointerTarget(address, what));
    if (target == 0) return std::string_view{};
    return image_.cStringAt(target, what);
}

Expected<std::string_view> ObjCDecoder::nameAtPointer(uint64_t address) const {
    KUV_TRY(target, pointerTarget(address, "its name"));
    // An empty name is still a name; a missing one cannot be printed.
    if (target == 0) return Error{"its name pointer is null"};
    return image_.cStringAt(target, "its name");
}

Expected<uint64_t> ObjCDecoder::readOnlyDataOf(uint64_t classAddress) const {
    // The data pointer is the fifth pointer-sized field of a class, after the metaclass, the
    // superclass and two cache fields: offset 32 in 64-bit images, 16 in 32-bit ones.
    KUV_TRY(data, pointerTarget(classAddress + 4 * pointer_, "its data pointer"));
    // Swift sets the low bits of the data pointer.
    data &= pointer_ == 8 ? ~uint64_t{7} : ~uint64_t{3};
    // Tested after masking, so a value holding nothing but flag bits counts as null too.
    if (data == 0) return Error{"its data pointer is null"};
    return data;
}

// Reads just the name, without following the class's own superclass or lists, so naming a
// superclass can never recurse through a hierarchy or loop on a cyclic one.
Expected<std::string_view> ObjCDecoder::classNameAt(uint64_t classAddress) const {
    KUV_TRY_IN(readOnly, readOnlyDataOf(classAddress), "the class", classAddress);
    // Three 32-bit fields and a layout pointer precede the name. In 64-bit images 4 bytes of
    // padding follow the 12, giving 16 + 8 = 24; in 32-bit ones it is 12 + 4 = 16.
    const uint64_t nameField = readOnly + (pointer_ == 8 ? 24 : 16);
    KUV_TRY_IN(name, nameAtPointer(nameField), "the class", classAddress);
    return name;
}

// Has three outcomes. A bound slot takes the name from the symbol and the library from its
// ordinal; a local address takes the name from the class found there and sets no library; a null
// slot, as in a root class, sets neither and is not an error.
Expected<ObjCDecoder::ClassReference> ObjCDecoder::classReference(uint64_t slotAddress,
                                                                  std::string_view what) const {
    KUV_TRY(pointer, image_.readPointer(slotAddress, what));
    ClassReference reference;
    if (pointer.bind) {
        reference.name = withoutPrefix(pointer.bind->name, kClassSymbolPrefix);
        reference.library = image_.libraryForOrdinal(pointer.bind->libraryOrdinal);
    } else if (pointer.address != 0) {
        KUV_TRY(name, classNameAt(pointer.address));
        reference.name = name;
    }
    return reference;
}

Expected<ObjCDecoder::MethodList> ObjCDecoder::methodList(uint64_t listAddress) const {
    MethodList list;
    if (listAddress == 0) return list;
    // The low two bits are flags and are masked off in the comparison below: 0x1b becomes 0x18,
    // which is three 8-byte pointers.
    KUV_TRY_IN(entrySizeAndFlags, image_.readU32(listAddress, "its entry size"), "the method list", listAddress);
    KUV_TRY_IN(count, image_.readU32(listAddress + 4, "its count"), "the method list", listAddress);
    // Stored before the layout test so that it survives a skipped list. decodeProtocol needs the
    // true count to find where the next list's extended types begin, so the count may exceed the
    // number of methods returned.
    list.count = count;
    // Only lists of three pointers per entry are read; relative lists and
    // other layouts are skipped whole.
    if ((entrySizeAndFlags & ~uint32_t{3}) != 3 * pointer_) return list;
    const uint64_t stride = 3 * pointer_;
    if (auto ok = checkArray(listAddress + 8, count, stride, "its entries"); !ok)
        return within("the method list", listAddress, ok.error());
    list.methods.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        // The header is two 32-bit fields, hence the 8 in both pointer sizes. The third pointer of
        // an entry, the implementation, is not read.
        const uint64_t entry = listAddress + 8 + i * stride;
        KUV_TRY_IN(selector, stringAtPointer(entry, "a selector"), "the method list", listAddress);
        KUV_TRY_IN(types, stringAtPointer(entry + pointer_, "a method type"), "the method list", listAddress);
        list.methods.push_back(MethodInfo{selector, types});
    }
    return list;
}

Expected<std::vector<IvarInfo>> ObjCDecoder::ivarList(uint64_t listAddress) const {
    std::vector<IvarInfo> ivars;
    if (listAddress == 0) return ivars;
    KUV_TRY_IN(entrySize, image_.readU32(listAddress, "its entry size"), "the instance variable list", listAddress);
    KUV_TRY_IN(count, image_.readU32(listAddress + 4, "its count"), "the instance variable list", listAddress);
    // Returning here keeps an empty list valid whatever entry size it states.
    if (count == 0) return ivars;
    // An entry needs three pointers (offset, name, type) and two 32-bit fields: 32 bytes in 64-bit
    // images, 20 in 32-bit ones. Larger entries are accepted, since the stated size is the stride
    // and extra fields are stepped over.
    if (entrySize < 3 * pointer_ + 8)
        return Error{fmt::format("the instance variable list at 0x{:x} has entries of 0x{:x} bytes, too small for "
                                 "an instance variable",
                                 listAddress, entrySize)};
    if (auto ok = checkArray(listAddress + 8, count, entrySize, "its entries"); !ok)
        return within("the instance variable list", listAddress, ok.error());
    ivars.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t entry = listAddress + 8 + i * entrySize;
        // Starts at the second pointer because the first leads to the variable's offset, which is
        // not reported.
        KUV_TRY_IN(namePointer, pointerTarget(entry + pointer_, "a name"), "the instance variable list", listAddress);
        KUV_TRY_IN(types, stringAtPointer(entry + 2 * pointer_, "a type"), "the instance variable list", listAddress);
        IvarInfo ivar;
        // A variable with a null name stays in the list, unlike a class or category, where a
        // missing name is an error.
        if (namePointer != 0) {
            KUV_TRY_IN(name, image_.cStringAt(namePointer, "a name"), "the instance variable list", listAddress);
            ivar.name = name;
        }
        ivar.typeEncoding = types;
        ivars.push_back(ivar);
    }
    return ivars;
}

Expected<std::vector<PropertyInfo>> ObjCDecoder::propertyList(uint64_t listAddress) const {
    std::vector<PropertyInfo> properties;
    if (listAddress == 0) return properties;
    KUV_TRY_IN(entrySize, image_.readU32(listAddress, "its entry size"), "the property list", listAddress);
    KUV_TRY_IN(count, image_.readU32(listAddress + 4, "its count"), "the property list", listAddress);
    if (count == 0) return properties;
    // Only the name and attribute pointers are required. As with instance variables, a larger
    // stated size becomes the stride.
    if (entrySize < 2 * pointer_)
        return Error{fmt::format("the property list at 0x{:x} has entries of 0x{:x} bytes, too small for a property",
                                 listAddress, entrySize)};
    if (auto ok = checkArray(listAddress + 8, count, entrySize, "its entries"); !ok)
        return within("the property list", listAddress, ok.error());
    properties.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t entry = listAddress + 8 + i * entrySize;
        KUV_TRY_IN(name, stringAtPointer(entry, "a name"), "the property list", listAddress);
        KUV_TRY_IN(attributes, stringAtPointer(entry + pointer_, "an attribute string"), "the property list",
                   listAddress);
        properties.push_back(PropertyInfo{name, attributes});
    }
    return properties;
}

// A bound protocol is named from its symbol, a local one from its second pointer field. The
// address is not tested for null, so callers must filter null entries first. Local errors already
// carry the protocol's address, which is why callers pass them on unwrapped.
Expected<std::string_view> ObjCDecoder::protocolNameAt(const macho::ResolvedPointer& pointer) const {
    if (pointer.bind) return withoutPrefix(pointer.bind->name, kProtocolSymbolPrefix);
    KUV_TRY_IN(name, nameAtPointer(pointer.address + pointer_), "the protocol", pointer.address);
    return name;
}

// Collects names only and does not descend into the protocols found, so protocols that adopt each
// other cause no endless recursion.
Expected<std::vector<std::string_view>> ObjCDecoder::protocolNames(uint64_t listAddress) const {
    std::vector<std::string_view> names;
    if (listAddress == 0) return names;
    KUV_TRY_IN(count, image_.readWord(listAddress, "its count"), "the protocol list", listAddress);
    // The count takes a full pointer-sized word here, not 32 bits, so entries start at pointer_
    // and entry i sits at (i + 1) * pointer_.
    if (auto ok = checkArray(listAddress + pointer_, count, pointer_, "its entries"); !ok)
        return within("the protocol list", listAddress, ok.error());
    names.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        KUV_TRY_IN(entry, image_.readPointer(listAddress + (i + 1) * pointer_, "an entry"), "the protocol list",
                   listAddress);
        if (entry.isNull()) continue;
        KUV_TRY(name, protocolNameAt(entry));
        names.push_back(name);
    }
    return names;
}

// Combines three structures: the class object for its superclass and metaclass, its read-only data
// for the name and lists, and the metaclass's read-only data for class methods. An error in any of
// them discards the whole class.
Expected<ClassInfo> ObjCDecoder::decodeClass(uint64_t address) const {
    ClassInfo info;
    KUV_TRY_IN(readOnly, readOnlyDataOf(address), "the class", address);
    const uint64_t nameField = readOnly + (pointer_ == 8 ? 24 : 16);
    KUV_TRY_IN(name, nameAtPointer(nameField), "the class", address);
    info.name = name;

    KUV_TRY_IN(superclass, classReference(address + pointer_, "its superclass"), "the class", address);
    info.superclassName = superclass.name;
    info.superclassLibrary = superclass.library;

    // The list pointers are addressed relative to the name field, which absorbs the 64-bit
    // padding. The fourth pointer after the name is the weak variable layout, so the properties
    // are at the fifth.
    KUV_TRY_IN(methods, pointerTarget(nameField + pointer_, "its method list"), "the class", address);
    KUV_TRY_IN(protocols, pointerTarget(nameField + 2 * pointer_, "its protocol list"), "the class", address);
    KUV_TRY_IN(ivars, pointerTarget(nameField + 3 * pointer_, "its instance variable list"), "the class", address);
    KUV_TRY_IN(properties, pointerTarget(nameField + 5 * pointer_, "its property list"), "the class", address);

    KUV_TRY_IN(instanceMethods, methodList(methods), "the class", address);
    info.instanceMethods = std::move(instanceMethods.methods);
    KUV_TRY_IN(protocolList, protocolNames(protocols), "the class", address);
    info.adoptedProtocols = std::move(protocolList);
    KUV_TRY_IN(ivarEntries, ivarList(ivars), "the class", address);
    info.ivars = std::move(ivarEntries);
    KUV_TRY_IN(propertyEntries, propertyList(properties), "the class", address);
    info.properties = std::move(propertyEntries);

    // Class methods live in the metaclass.
    KUV_TRY_IN(metaclass, image_.readPointer(address, "its metaclass"), "the class", address);
    // A null or bound metaclass leaves the class methods empty instead of failing the class, since
    // there is nothing in this image to read.
    if (!metaclass.bind && metaclass.address != 0) {
        KUV_TRY_IN(metaReadOnly, readOnlyDataOf(metaclass.address), "the metaclass", metaclass.address);
        // The method list pointer directly follows the name: 24 + 8 = 32 in 64-bit images, 16 + 4
        // = 20 in 32-bit ones. The metaclass's own name is not read.
        const uint64_t metaMethodsField = metaReadOnly + (pointer_ == 8 ? 32 : 20);
        KUV_TRY_IN(metaMethods, pointerTarget(metaMethodsField, "its method list"), "the metaclass",
                   metaclass.address);
        KUV_TRY_IN(classMethods, methodList(metaMethods), "the metaclass", metaclass.address);
        info.classMethods = std::move(classMethods.methods);
    }
    // Looked up by name among the symbols, so it relies on the symbol table having been loaded
    // into the image.
    info.isExported = image_.exportsClass(info.name);
    return info;
}

// A category is a flat run of pointers (name, class, instance methods, class methods, protocols,
// properties), so unlike a class it needs no read-only data step.
Expected<CategoryInfo> ObjCDecoder::decodeCategory(uint64_t address) const {
    CategoryInfo info;
    KUV_TRY_IN(name, nameAtPointer(address), "the category", address);
    info.name = name;
    // The extended class is often in another image; its name then comes from the bind, and the
    // library records where it lives.
    KUV_TRY_IN(extended, classReference(address + pointer_, "its class"), "the category", address);
    info.className = extended.name;
    info.classLibrary = extended.library;

    KUV_TRY_IN(instanceList, pointerTarget(address + 2 * pointer_, "its instance methods"), "the category", address);
    KUV_TRY_IN(classList, pointerTarget(address + 3 * pointer_, "its class methods"), "the category", address);
    KUV_TRY_IN(protocols, pointerTarget(address + 4 * pointer_, "its protocol list"), "the category", address);
    KUV_TRY_IN(properties, pointerTarget(address + 5 * pointer_, "its property list"), "the category", address);

    KUV_TRY_IN(instanceMethods, methodList(instanceList), "the category", address);
    info.instanceMethods = std::move(instanceMethods.methods);
    KUV_TRY_IN(classMethods, methodList(classList), "the category", address);
    info.classMethods = std::move(classMethods.methods);
    KUV_TRY_IN(protocolList, protocolNames(protocols), "the category", address);
    info.adoptedProtocols = std::move(protocolList);
    KUV_TRY_IN(propertyEntries, propertyList(properties), "the category", address);
    info.properties = std::move(propertyEntries);
    return info;
}

// Method lists are read first and held back, because the optional extended types form one array
// running across all four lists and may replace encodings already read.
Expected<ProtocolInfo> ObjCDecoder::decodeProtocol(uint64_t address) const {
    ProtocolInfo info;
    // Wrapping the address as an unbound pointer reuses the local branch of protocolNameAt.
    KUV_TRY(name, protocolNameAt(macho::ResolvedPointer{address, nullptr}));
    info.name = name;
    KUV_TRY_IN(protocols, pointerTarget(address + 2 * pointer_, "its protocol list"), "the protocol", address);
    KUV_TRY_IN(protocolList, protocolNames(protocols), "the protocol", address);
    info.adoptedProtocols = std::move(protocolList);

    // Field order of the protocol: instance, class, optional instance and
    // optional class methods; the extended types follow the same order.
    std::vector<MethodInfo>* targets[] = {&info.instanceMethods, &info.classMethods, &info.optionalInstanceMethods,
                                          &info.optionalClassMethods};
    MethodList lists[4];
    for (size_t i = 0; i < 4; ++i) {
        KUV_TRY_IN(listAddress, pointerTarget(address + (3 + i) * pointer_, "a method list"), "the protocol", address);
        KUV_TRY_IN(list, methodList(listAddress), "the protocol", address);
        lists[i] = std::move(list);
    }
    KUV_TRY_IN(properties, pointerTarget(address + 7 * pointer_, "its property list"), "the protocol", address);
    KUV_TRY_IN(propertyEntries, propertyList(properties), "the protocol", address);
    info.properties = std::move(propertyEntries);

    // The size tells how much of the structure is present, and fields past it must not be read. It
    // and a 32-bit flags field follow eight pointers, which puts the extended types at 72 in
    // 64-bit images, so a size of at least 80 is needed there; in 32-bit ones the figures are 40
    // and 44.
    KUV_TRY_IN(size, image_.readU32(address + 8 * pointer_, "its size"), "the protocol", address);
    const uint64_t extendedField = 8 * pointer_ + 8;
    if (size >= extendedField + pointer_) {
        KUV_TRY_IN(extended, pointerTarget(address + extendedField, "its extended method types"), "the protocol",
                   address);
        if (extended != 0) {
            uint64_t total = 0;
            // Sums the stated counts, not the methods read, because skipped lists occupy slots in
            // the array as well.
            for (const MethodList& list : lists) total += list.count;
            if (auto ok = checkArray(extended, total, pointer_, "its extended method types"); !ok)
                return within("the protocol", address, ok.error());
            uint64_t base = 0;
            // With counts of 2, 0, 3 and 1 the lists start at slots 0, 2, 2 and 5. A skipped list
            // has no methods to update, but its count still moves the base; otherwise later
            // methods would receive another method's types.
            for (MethodList& list : lists) {
                for (size_t j = 0; j < list.methods.size(); ++j) {
                    KUV_TRY_IN(types, stringAtPointer(extended + (base + j) * pointer_, "an extended method type"),
                               "the protocol", address);
                    // A null or empty extended string keeps the plain encoding from the method
                    // list.
                    if (!types.empty()) list.methods[j].typeEncoding = types;
                }
                base += list.count;
            }
        }
    }
    // Moved out last, since the loop above still edits the lists; each goes to the target at the
    // same index.
    for (size_t i = 0; i < 4; ++i) *targets[i] = std::move(lists[i].methods);
    return info;
}

}  // namespace kuv::classdump::objc
