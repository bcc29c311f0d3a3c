// Structure and union analysis run over every instance-variable and method
// type before the interface files are written: reference counts, merging of
// member names, typedef names and the marking for expansion.
#pragma once

namespace kuv::classdump {

class ClassInterfaceDumper;

class StructureAnalysis {
public:
    // Walks every ivar type and every method type of the image's classes,
    // categories and protocols.
    void registerTypes(const ClassInterfaceDumper& engine);
};

}  // namespace kuv::classdump
