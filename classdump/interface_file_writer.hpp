// The visitor that writes one interface file per protocol, class and category
// plus the shared structure file into an output directory.
#pragma once

#include <filesystem>
#include <optional>

#include "classdump/objc_metadata.hpp"

namespace kuv::classdump {

class ClassInterfaceDumper;
class StructureAnalysis;

class InterfaceFileWriter final : public MetadataVisitor {
public:
    // With no output directory, files land under their bare names in the
    // current directory.
    InterfaceFileWriter(const ClassInterfaceDumper& engine, const StructureAnalysis& structures,
                        std::optional<std::filesystem::path> outputDirectory);

    void willVisit(const ImageSummary& image) override;
    void visitProtocol(const ProtocolInfo& protocol) override;
    void visitClass(const ClassInfo& cls) override;
    void visitCategory(const CategoryInfo& category) override;

private:
    [[maybe_unused]] const ClassInterfaceDumper& engine_;
    [[maybe_unused]] const StructureAnalysis& structures_;
    std::optional<std::filesystem::path> outputDirectory_;
};

}  // namespace kuv::classdump
