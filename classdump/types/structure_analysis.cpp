#include "classdump/types/structure_analysis.hpp"

#include "classdump/class_interface_dumper.hpp"

namespace kuv::classdump {

void StructureAnalysis::registerTypes(const ClassInterfaceDumper&) {}

}  // namespace kuv::classdump
