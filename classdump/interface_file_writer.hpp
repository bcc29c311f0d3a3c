// The visitor that writes one interface file per protocol, class and category
// plus the shared structure file into an output directory.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classdump/encoding_memo.hpp"
#include "classdump/framework_maps.hpp"
#include "classdump/objc_metadata.hpp"
#include "classdump/types/property_attributes.hpp"
#include "classdump/types/type_formatter.hpp"

namespace kuv::classdump {

class ClassInterfaceDumper;
class StructureAnalysis;

// The comment block and empty line that every written file begins with.
std::string_view interfaceFileBanner();

class InterfaceFileWriter final : public MetadataVisitor, private TypeNameSink {
public:
    // Visits the metadata once more (from willVisit) to fill the framework maps.
    using MetadataSource = std::function<void(MetadataVisitor&)>;

    // With no output directory, files land under their bare names in the
    // current directory.
    InterfaceFileWriter(const ClassInterfaceDumper& engine, const StructureAnalysis& structures,
                        std::optional<std::filesystem::path> outputDirectory);
    InterfaceFileWriter(MetadataSource source, const StructureAnalysis& structures,
                        std::optional<std::filesystem::path> outputDirectory);
    // With the framework maps already filled by a visit of the same metadata.
    InterfaceFileWriter(FrameworkMaps frameworks, const StructureAnalysis& structures,
                        std::optional<std::filesystem::path> outputDirectory);

    // Receives the warning for a file name that had to be made safe;
    // standard error by default.
    void setWarningSink(std::function<void(std::string_view)> sink);

    // Replaces the atomic write into the output directory (benchmarks time
    // the formatting alone through it). Receives the safe file name.
    using FileSink = std::function<void(std::string_view fileName, std::string_view contents)>;
    void setFileSink(FileSink sink);

    void willVisit(const ImageSummary& image) override;
    void visitProtocol(const ProtocolInfo& protocol) override;
    void visitClass(const ClassInfo& cls) override;
    void visitCategory(const CategoryInfo& category) override;

private:
    struct PropertyEntry {
        const PropertyInfo* info;
        const PropertyAttributes* attributes;
        bool printed = false;
    };

    void addClassName(std::string_view name) override;
    void addProtocolName(std::string_view name) override;

    void beginFile();
    void appendClassImport(std::string_view className);
    void appendProtocolImport(std::string_view protocolName);
    void addAdoptedProtocols(const std::vector<std::string_view>& protocols);
    void appendInterfaceProtocols(const std::vector<std::string_view>& protocols);
    void appendInstanceVariable(const IvarInfo& ivar);
    const PropertyAttributes& propertyAttributes(std::string_view attributeString);
    const std::optional<std::vector<ObjCType>>& methodTypes(std::string_view encoding);

    void collectProperties(const std::vector<PropertyInfo>& properties);
    void appendClassMethods(const std::vector<MethodInfo>& methods);
    void appendInstanceMethods(const std::vector<MethodInfo>& methods);
    void appendProperty(PropertyEntry& entry);
    void appendRemainingProperties();

    // Removes `ownNames` from the class set, inserts the forward-declaration
    // block and writes the file.
    void finishFile(std::string fileName, std::initializer_list<std::optional<std::string_view>> ownNames);
    void writeSharedStructureFile();

    MetadataSource source_;
    const StructureAnalysis& structures_;
    std::optional<std::filesystem::path> outputDirectory_;
    std::function<void(std::string_view)> warn_;
    FileSink fileSink_;
    FrameworkMaps frameworks_;

    TypeFormatter ivarFormatter_;
    TypeFormatter methodFormatter_;
    TypeFormatter propertyFormatter_;
    TypeFormatter declarationFormatter_;

    // Parsed and prepared for printing, by encoding or attribute string.
    EncodingMemo<std::optional<ObjCType>> ivarTypes_;
    EncodingMemo<std::optional<std::vector<ObjCType>>> methodTypes_;
    EncodingMemo<PropertyAttributes> propertyAttributes_;

    // Per file; reused from file to file.
    std::string buffer_;
    size_t insertionPoint_ = 0;
    std::vector<std::string> importedProtocols_;
    std::vector<std::string> classNames_;
    std::vector<std::string> protocolNames_;
    std::string block_;
    std::vector<PropertyEntry> properties_;
    // Selector -> index into properties_, sorted by selector; of equal
    // selectors the last one counts.
    std::vector<std::pair<std::string, size_t>> accessors_;
};

}  // namespace kuv::classdump
