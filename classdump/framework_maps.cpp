/*
 * Turns library paths into framework names and collects which framework each class and protocol
 * comes from. willVisit decides whether the image has a framework of its own, so it must run
 * before the other callbacks, which all feed the two maps. Definitions in the image overwrite
 * entries, while references to library classes only fill gaps, so the order of classes does not
 * matter.
 */
#include "classdump/framework_maps.hpp"

namespace kuv::classdump {

namespace {

constexpr uint32_t kDynamicLibraryFileType = 6;

}  // namespace

std::optional<std::string> frameworkNameFromPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, or keeps everything when there is none: "libobjc.A.dylib" becomes
    // "libobjc", then "objc". "lib.dylib" leaves nothing and gives nullopt.
    name = name.substr(0, name.find('.'));
    if (name.starts_with("lib")) name.remove_prefix(3);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

void FrameworkMaps::willVisit(const ImageSummary& image) {
    // Clears the name left by an earlier image; the maps themselves keep their entries.
    ownFramework_.reset();
    if (image.fileType == kDynamicLibraryFileType) ownFramework_ = frameworkNameFromPath(image.path);
}

void FrameworkMaps::visitProtocol(const ProtocolInfo& protocol) {
    if (ownFramework_) protocols_.insert_or_assign(std::string(protocol.name), *ownFramework_);
}

void FrameworkMaps::visitClass(const ClassInfo& cls) {
    if (ownFramework_) classes_.insert_or_assign(std::string(cls.name), *ownFramework_);
    if (cls.superclassName) addLibraryClass(*cls.superclassName, cls.superclassLibrary);
}

void FrameworkMaps::visitCategory(const CategoryInfo& category) {
    if (category.className) addLibraryClass(*category.className, category.classLibrary);
}

// A class the image defines keeps the image's own framework.
void FrameworkMaps::addLibraryClass(std::string_view className, std::optional<std::string_view> library) {
    if (!library) return;
    // emplace leaves an existing entry alone, so the first library seen for a class wins.
    if (auto framework = frameworkNameFromPath(*library)) classes_.emplace(std::string(className), std::move(*framework));
}

const std::string* FrameworkMaps::classFramework(std::string_view className) const {
    const auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : &it->second;
}

const std::string* FrameworkMaps::protocolFramework(std::string_view protocolName) const {
    const auto it = protocols_.find(protocolName);
    return it == protocols_.end() ? nullptr : &it->second;
}

}  // namespace kuv::classdump
