/*
 * Stores what the writer is given and supplies visitor callbacks with empty bodies, which return
 * without reading the metadata. The structure analysis is held by reference, so it must outlive
 * the writer.
 */
#include "classdump/interface_file_writer.hpp"

namespace kuv::classdump {

InterfaceFileWriter::InterfaceFileWriter(const ClassInterfaceDumper& engine,
                                         const StructureAnalysis& structures,
                                         std::optional<std::filesystem::path> outputDirectory)
    : engine_(engine), structures_(structures), outputDirectory_(std::move(outputDirectory)) {}

void InterfaceFileWriter::willVisit(const ImageSummary&) {}
void InterfaceFileWriter::visitProtocol(const ProtocolInfo&) {}
void InterfaceFileWriter::visitClass(const ClassInfo&) {}
void InterfaceFileWriter::visitCategory(const CategoryInfo&) {}

}  // namespace kuv::classdump
