#include "classdump/types/structure_analysis.hpp"

#include "classdump/class_interface_dumper.hpp"

namespace kuv::classdump {

void StructureAnalysis::registerTypes(const ClassInterfaceDumper&) {}

StructureLookup StructureAnalysis::lookupStructure(const ObjCType&) const {
    // Not held by the tables: marked for expansion, no typedef name.
    return StructureLookup{};
}

void StructureAnalysis::prepareForPrinting(ObjCType&) const {}

void StructureAnalysis::appendSharedStructureSections(std::string&, const TypeFormatter&) const {}

}  // namespace kuv::classdump
