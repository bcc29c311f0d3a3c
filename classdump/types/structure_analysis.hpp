// Structure and union analysis run over every instance-variable and method
// type before the interface files are written: reference counts, merging of
// member names, typedef names and the marking for expansion.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "classdump/objc_metadata.hpp"
#include "classdump/types/objc_type.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

class ClassInterfaceDumper;

class StructureAnalysis final : public StructureNames {
public:
    StructureAnalysis();
    ~StructureAnalysis();
    StructureAnalysis(StructureAnalysis&&) noexcept;
    StructureAnalysis& operator=(StructureAnalysis&&) noexcept;

    // Walks every ivar type and every method type of the image's classes,
    // categories and protocols, then analyses them (finishRegistration).
    // `alongside` receives every event of the same visit: images with many
    // classes decode them afresh on each visit, so the writer's framework
    // maps gather here rather than in a visit of their own.
    void registerTypes(const ClassInterfaceDumper& engine, MetadataVisitor* alongside = nullptr);

    // The same in pieces: one walked type at a time (an ivar type, or any type
    // of a method encoding with usedInMethod), `uses` times over, then the
    // analysis itself. Types registered after finishRegistration are ignored.
    void registerType(const ObjCType& type, bool usedInMethod, size_t uses = 1);
    void finishRegistration();

    // Typedef name and expansion mark of a structure or union as printed.
    StructureLookup lookupStructure(const ObjCType& structure) const override;

    // Applied to the type of an instance variable or a property just before
    // it is printed (method types print as parsed): "$" names become
    // anonymous and every structure with members takes the member names and
    // class names of its counted entry.
    void prepareForPrinting(ObjCType& type) const;

    // The sections of the shared structure file after its banner; the
    // formatter is the structure declaration formatter of that file.
    void appendSharedStructureSections(std::string& out, const TypeFormatter& declarations) const;

    bool usesFunctionPointersWithoutSignature() const;
    bool usesBlocksWithoutSignature() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kuv::classdump
