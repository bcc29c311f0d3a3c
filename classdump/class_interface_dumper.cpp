#include "classdump/class_interface_dumper.hpp"

namespace kuv::classdump {

struct ClassInterfaceDumper::State {
    ImageSummary image;
};

ClassInterfaceDumper::ClassInterfaceDumper() : state_(new State) {}
ClassInterfaceDumper::~ClassInterfaceDumper() { delete state_; }
const ImageSummary& ClassInterfaceDumper::image() const { return state_->image; }
void ClassInterfaceDumper::visit(MetadataVisitor& visitor) const {
    visitor.willVisit(state_->image);
    visitor.didVisit();
}

}  // namespace kuv::classdump
