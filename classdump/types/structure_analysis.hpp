// Structure and union analysis run over every instance-variable and method
// type before the interface files are written: reference counts, merging of
// member names, typedef names and the marking for expansion.
#pragma once

#include <string>

#include "classdump/types/objc_type.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

class ClassInterfaceDumper;

class StructureAnalysis final : public StructureNames {
public:
    // Walks every ivar type and every method type of the image's classes,
    // categories and protocols.
    void registerTypes(const ClassInterfaceDumper& engine);

    // Typedef name and expansion mark of a structure or union as printed.
    StructureLookup lookupStructure(const ObjCType& structure) const override;

    // Applied to the type of an instance variable or a property just before
    // it is printed (method types print as parsed).
    void prepareForPrinting(ObjCType& type) const;

    // The sections of the shared structure file after its banner; the
    // formatter is the structure declaration formatter of that file.
    void appendSharedStructureSections(std::string& out, const TypeFormatter& declarations) const;
};

}  // namespace kuv::classdump
