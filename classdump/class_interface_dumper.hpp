// The dumper's engine: opens a Mach-O file (thin or fat), loads the slice for
// a target architecture, decodes its Objective-C metadata and drives a
// MetadataVisitor over it.
#pragma once

#include "classdump/objc_metadata.hpp"

namespace kuv::classdump {

class ClassInterfaceDumper {
public:
    ClassInterfaceDumper();
    ~ClassInterfaceDumper();
    ClassInterfaceDumper(const ClassInterfaceDumper&) = delete;
    ClassInterfaceDumper& operator=(const ClassInterfaceDumper&) = delete;

    const ImageSummary& image() const;

    // Visits the whole metadata: willVisit, protocols sorted by name, classes,
    // categories, didVisit. May be called more than once; above 10,000 classes
    // and categories they are decoded and visited in batches of 5,000.
    void visit(MetadataVisitor& visitor) const;

private:
    struct State;
    State* state_;
};

}  // namespace kuv::classdump
