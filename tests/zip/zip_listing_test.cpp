// ZipWrapper::fileContentsAtPath over generated archives.
#include <gtest/gtest.h>

#include <kuv/zip_wrapper.hpp>

#include "zip_archive_builder.hpp"
#include "zip_listing_cases.hpp"
#include "zip_test_support.hpp"

namespace kuv::testing {
namespace {

class ListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListingTest, GivesTheNamesAndStoresOnlyItsOwnFailures) {
    const ListingCase& expected = GetParam();
    const std::filesystem::path path = writeFixture(expected.label + ".zip", expected.archive);

    // Starts with a recognisable record, so both a missing write after a failure and an unwanted
    // write after a success show up.
    std::optional<ZipError> error = kCallersRecord;
    const auto names = ZipWrapper::fileContentsAtPath(path, &error);
    // Even a case that stores an error returns a list, holding the names gathered before the
    // failure.
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->size(), expected.names.size());
    // Compared as a plain bool, so a mismatch among 70,000 names gives a short message; the size
    // check above reports the counts.
    EXPECT_TRUE(*names == expected.names) << "names differ";
    if (expected.errorCode) {
        EXPECT_EQ(error, expectedError(*expected.errorCode));
    } else {
        EXPECT_EQ(error, kCallersRecord) << "a successful call must leave the error place alone";
    }
    // A null error place must not change the result, including when the listing stops early.
    EXPECT_TRUE(ZipWrapper::fileContentsAtPath(path, nullptr) == names) << "same list without an error place";
}

// The label becomes part of the test name, which lets one archive be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Archives, ListingTest, ::testing::ValuesIn(listingCases()),
                         [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.label; });

TEST(ListingFailureTest, WhatCannotBeOpenedGivesNoListAndCodeMinus1) {
    // Without a comment the end record is the last 22 bytes, so cutting 5 leaves 17 of them and no
    // complete record.
    const std::string whole = buildArchive({FixtureEntry{"one", 0, 0, "data", {}, {}}}).bytes;
    // The last input is a lone 22-byte end record that counts one entry but gives the directory
    // size 0 and offset 0, so there is no room for that entry.
    const std::vector<std::pair<std::string, std::optional<std::filesystem::path>>> inputs = {
        {"absent path", std::nullopt},
        {"missing file", fixtureDirectory() / "no-such-archive.zip"},
        {"not a ZIP file", writeFixture("text.zip", "just some text, no archive here\n")},
        {"empty file", writeFixture("zero-bytes.zip", "")},
        {"directory", fixtureDirectory()},
        {"end record cut off", writeFixture("truncated.zip", whole.substr(0, whole.size() - 5))},
        {"end record at 0 naming entries",
         writeFixture("claims-entries.zip", std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0\0\0\0\0\0\0\0\0\0\0", 22))},
    };
    for (const auto& [label, path] : inputs) {
        SCOPED_TRACE(label);
        std::optional<ZipError> error = kCallersRecord;
        // No list at all, as opposed to the empty list that a valid archive without entries gives.
        EXPECT_EQ(ZipWrapper::fileContentsAtPath(path, &error), std::nullopt);
        EXPECT_EQ(error, expectedError(-1));
        EXPECT_EQ(ZipWrapper::fileContentsAtPath(path, nullptr), std::nullopt);
    }
}

TEST(ListingFailureTest, ErrorRecordCarriesDomainCodeAndDescription) {
    // Starts empty, so the record checked below can only come from the call.
    std::optional<ZipError> error;
    ZipWrapper::fileContentsAtPath(std::nullopt, &error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, ZipWrapperErrorDomain);
    EXPECT_EQ(error->code, ZipError::kOpenArchiveFailed);
    EXPECT_EQ(error->userInfo.size(), 1u);
    EXPECT_EQ(error->localizedDescription(), "failed to open zip file");
    // A record without a description entry gives an empty text.
    EXPECT_EQ(ZipError{}.localizedDescription(), "");
}

}  // namespace
}  // namespace kuv::testing
