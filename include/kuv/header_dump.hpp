// The header dump: writes the Objective-C interface declarations of one
// executable as header files into a directory.
#pragma once

namespace kuv {

class KUVClassDump {
public:
    KUVClassDump() = delete;

    // Reads `executable` (a Mach-O file, thin or fat), picks the slice for the
    // local processor and writes one interface file per class, category and
    // protocol plus "XQStructures.h" into the directory `toDic`, created when
    // missing. A null `toDic` writes bare file names into the current
    // directory. Returns false, after one "Error: ..." line on standard
    // error, when the executable cannot be opened, loaded or decoded; write
    // failures in the output directory do not change the result.
    static bool classDumpWithExecutablePath(const char* executable, const char* toDic);
};

}  // namespace kuv
