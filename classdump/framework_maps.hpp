// Class name -> framework name and protocol name -> framework name, filled by
// one visit of the metadata before any interface file is written; the import
// lines are built from them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "classdump/objc_metadata.hpp"

namespace kuv::classdump {

// "/System/Library/Frameworks/UIKit.framework/UIKit" -> "UIKit",
// "/usr/lib/libz.1.dylib" -> "z"; nullopt when nothing is left.
std::optional<std::string> frameworkNameFromPath(std::string_view path);

class FrameworkMaps final : public MetadataVisitor {
public:
    void willVisit(const ImageSummary& image) override;
    void visitProtocol(const ProtocolInfo& protocol) override;
    void visitClass(const ClassInfo& cls) override;
    void visitCategory(const CategoryInfo& category) override;

    const std::string* classFramework(std::string_view className) const;
    const std::string* protocolFramework(std::string_view protocolName) const;

private:
    void addLibraryClass(std::string_view className, std::optional<std::string_view> library);

    std::optional<std::string> ownFramework_;  // only for a dynamic library
    std::map<std::string, std::string, std::less<>> classes_;
    std::map<std::string, std::string, std::less<>> protocols_;
};

}  // namespace kuv::classdump
