// Archives and the listing each must give, shared by the listing tests and
// the fuzz seed writer.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kuv::testing {

struct ListingCase {
    std::string label;  // also the fixture's file name
    std::string archive;
    std::vector<std::string> names;  // what the listing returns
    std::optional<int> errorCode;    // the error stored, if any
};

std::vector<ListingCase> listingCases();

inline void PrintTo(const ListingCase& listing, std::ostream* out) { *out << listing.label; }

}  // namespace kuv::testing
