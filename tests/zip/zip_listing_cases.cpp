/*
 * Builds a table of archives, each paired with the names a listing must return and the error code
 * it must store, if any. Small helpers make the entries, buildArchive turns them into bytes, and
 * the malformed cases then patch single header fields at the offsets it recorded. An entry that
 * cannot be opened ends the listing with the names before it kept, whereas a name that is not
 * valid UTF-8 is merely skipped.
 */
#include "zip_listing_cases.hpp"

#include <fmt/format.h>

#include <kuv/zip_wrapper.hpp>

#include "zip_archive_builder.hpp"

namespace kuv::testing {

namespace {

constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kDataDescriptor = 0x0008;

// Method 0 with four bytes of data; the other helpers start from this and change what they need.
FixtureEntry stored(std::string name) { return FixtureEntry{std::move(name), 0, 0, "data", {}, {}}; }

FixtureEntry withMethod(std::string name, std::uint16_t method) {
    FixtureEntry entry = stored(std::move(name));
    entry.method = method;
    return entry;
}

// Method 99 only marks the entry as AES; the real compression method is inside the extra field.
// Both headers get the same field so that they agree unless a case breaks one.
FixtureEntry aes(std::string name, std::uint16_t innerMethod) {
    FixtureEntry entry = stored(std::move(name));
    entry.method = 99;
    entry.flags = kEncrypted;
    entry.centralExtra = entry.localExtra = aesExtraField(innerMethod);
    return entry;
}

std::string archiveOf(const std::vector<FixtureEntry>& entries, const ArchiveLayout& layout = {}) {
    return buildArchive(entries, layout).bytes;
}

// For listings that succeed; cases with an error or a special layout are written out in full.
ListingCase listed(std::string label, const std::vector<FixtureEntry>& entries, std::vector<std::string> names) {
    return {std::move(label), archiveOf(entries), std::move(names), std::nullopt};
}

}  // namespace

// Labels serve as file names and test names, so each must be unique and made of letters, digits
// and underscores.
std::vector<ListingCase> listingCases() {
    std::vector<ListingCase> cases;
    const std::string a300(300, 'a');
    // 254 ASCII bytes, then "é" (C3 A9) across the 255-byte cut
    const std::string splitAt255 = std::string(254, 'b') + "\xC3\xA9" + std::string(44, 'b');
    // 253 ASCII bytes, then "é" ending right at the cut
    const std::string endsAt255 = std::string(253, 'c') + "\xC3\xA9" + std::string(45, 'c');

    cases.push_back({"empty_archive", archiveOf({}), {}, std::nullopt});
    cases.push_back({"empty_archive_with_comment", archiveOf({}, ArchiveLayout::withComment("nothing here")), {}, std::nullopt});
    cases.push_back(listed("all_under_macosx",
                           {stored("__MACOSX/"), stored("__MACOSX/._a"), stored("__MACOSX/d/._b")}, {}));
    // Only names that begin with exactly "__MACOSX/" are hidden. Other case, a later position, a
    // missing slash or a longer first part keeps the name.
    cases.push_back(listed("macosx_look_alikes",
                           {stored("__macosx/x"), stored("a/__MACOSX/b"), stored("__MACOSX/._x"),
                            stored("__MACOSX"), stored("__MACOSXx/y")},
                           {"__macosx/x", "a/__MACOSX/b", "__MACOSX", "__MACOSXx/y"}));
    // The entries leave flag bit 11, the UTF-8 mark, unset, so the names must be judged by their
    // bytes.
    cases.push_back(listed("utf8_names_whatever_the_flags",
                           {stored("目录/文件.txt"), stored("emoji 😀"), stored("plain")},
                           {"目录/文件.txt", "emoji 😀", "plain"}));
    // "café" in code page 437 (é = 0x82), as DOS archivers write it
    cases.push_back(listed("cp437_name_between_valid_ones", {stored("first"), stored("caf\x82"), stored("last")},
                           {"first", "last"}));
    // A rejected name stores no error and does not stop the listing. The last name ends in
    // U+10FFFF, the highest code point, and stays.
    cases.push_back(listed("malformed_utf8_left_out",
                           {stored("overlong \xC0\xAF"), stored("surrogate \xED\xA0\x80"), stored("cut \xE6\x96"),
                            stored("above \xF4\x90\x80\x80"), stored("kept \xF4\x8F\xBF\xBF")},
                           {"kept \xF4\x8F\xBF\xBF"}));
    cases.push_back(listed("empty_name", {stored(""), stored("after")}, {"", "after"}));
    // The explicit length of 5 keeps the zero and "cd" in the string, so the header records all
    // five bytes while the listing returns two.
    cases.push_back(listed("name_ends_at_first_zero", {stored(std::string("ab\0cd", 5))}, {"ab"}));
    // Three names go in and two come out. The cut leaves splitAt255 with C3 as its last byte, half
    // a character, so it is dropped as invalid; endsAt255 has 253 + 2 bytes and keeps its "é"
    // whole.
    cases.push_back(listed("long_names_cut_at_255", {stored(a300), stored(splitAt255), stored(endsAt255)},
                           {std::string(255, 'a'), endsAt255.substr(0, 255)}));
    cases.push_back(listed("duplicates_kept_in_order", {stored("same"), stored("other"), stored("same")},
                           {"same", "other", "same"}));
    cases.push_back(listed("directories_and_paths_as_stored",
                           {stored("dir/"), stored("dir/file"), stored("dir/sub/"), stored("../up"), stored("a//b")},
                           {"dir/", "dir/file", "dir/sub/", "../up", "a//b"}));
    cases.push_back(listed("deflate_and_stored", {withMethod("deflated", 8), stored("stored")}, {"deflated", "stored"}));

    // The entry "four" is fine in itself but must not appear, because the failure at "three" ends
    // the listing.
    for (const auto& [label, method] : std::vector<std::pair<std::string, std::uint16_t>>{
             {"third_entry_bzip2", 12}, {"third_entry_lzma", 14}, {"third_entry_method_1", 1},
             {"third_entry_method_99_without_aes_field", 99}}) {
        cases.push_back({label, archiveOf({stored("one"), withMethod("two", 8), withMethod("three", method),
                                           stored("four")}),
                         {"one", "two"}, ZipError::kOpenEntryFailed});
    }

    // Flag bit 0 marks traditional encryption. The data is not really encrypted, which does not
    // matter as long as the listing does not decode it.
    FixtureEntry traditional = withMethod("zipcrypto", 8);
    traditional.flags = kEncrypted;
    FixtureEntry traditionalStored = stored("zipcrypto-stored");
    traditionalStored.flags = kEncrypted | kDataDescriptor;
    // The field put in front is 9 bytes: id, a length of 5, one flag byte and a four-byte time. A
    // reader has to step over 4 + 5 bytes to find the AES field.
    FixtureEntry aesAfterTimestamp = aes("aes-stored", 0);
    // an extended-timestamp field (0x5455) before the AES one
    aesAfterTimestamp.centralExtra = std::string("UT\x05\x00\x01\x00\x00\x00\x00", 9) + aesAfterTimestamp.centralExtra;
    cases.push_back(listed("encrypted_entries_listed",
                           {traditional, traditionalStored, aes("aes-deflate", 8), aesAfterTimestamp, stored("plain")},
                           {"zipcrypto", "zipcrypto-stored", "aes-deflate", "aes-stored", "plain"}));
    // AES itself is accepted, but the method it names inside must be supported too, and 12 is not.
    cases.push_back({"aes_naming_bzip2", archiveOf({stored("one"), aes("aes-bzip2", 12), stored("three")}), {"one"},
                     ZipError::kOpenEntryFailed});
    {
        BuiltArchive built = buildArchive({stored("one"), aes("aes-bad-local", 8), stored("three")});
        // The name length is at byte 26 of a local header. The central record still says 13, the
        // length of "aes-bad-local".
        built.put16(built.localHeaders[1] + 26, 1);  // local name length disagrees
        cases.push_back({"aes_local_header_disagrees", built.bytes, {"one"}, ZipError::kOpenEntryFailed});
    }
    // The stored offsets do not count the 1,000 prefix bytes, so a reader must work out that shift
    // to find the local headers.
    cases.push_back({"aes_after_prefix",
                     archiveOf({stored("one"), aes("aes", 8)}, ArchiveLayout::withPrefix(std::string(1000, '#'))),
                     {"one", "aes"}, std::nullopt});
    {
        BuiltArchive built = buildArchive({stored("one"), stored("two"), stored("three"), stored("four")});
        // Destroys the signature of the third central record. The listing then ends as if
        // complete, with no error, though the end record still counts four entries.
        built.put32(built.centralRecords[2], 0x12345678);
        cases.push_back({"central_directory_broken_after_second", built.bytes, {"one", "two"}, std::nullopt});
    }
    {
        BuiltArchive built = buildArchive({stored("one"), stored("two"), stored("three")});
        // Unlike a broken central record, a broken local signature is an error: the entry is known
        // but cannot be opened.
        built.put32(built.localHeaders[1], 0x12345678);
        cases.push_back({"local_header_broken", built.bytes, {"one"}, ZipError::kOpenEntryFailed});
    }
    {
        BuiltArchive built = buildArchive({stored("one"), stored("two"), stored("three")});
        // Byte 14 of a local header is where the CRC starts.
        built.put32(built.localHeaders[2] + 14, 0xDEADBEEF);  // CRC disagrees with the directory
        cases.push_back({"local_header_crc_disagrees", built.bytes, {"one", "two"}, ZipError::kOpenEntryFailed});
    }
    {
        // The last name claims to run past the end of the file.
        BuiltArchive built = buildArchive({stored("one"), stored("x")});
        // The name length is at byte 28 of a central record and byte 26 of a local header. Both
        // are set to 65,535 so that they agree, and the failure comes from the name running past
        // the end.
        built.put16(built.centralRecords[1] + 28, 0xFFFF);
        built.put16(built.localHeaders[1] + 26, 0xFFFF);
        cases.push_back({"name_past_end_of_file", built.bytes, {"one"}, ZipError::kEntryInfoFailed});
    }
    {
        // More than 65,535 entries, so buildArchive switches to ZIP64 without being asked.
        const std::vector<FixtureEntry> many = numberedEntries(70'000, "entry-");
        std::vector<std::string> names;
        for (const FixtureEntry& entry : many) names.push_back(entry.name);
        cases.push_back({"zip64_with_70000_entries", archiveOf(many), std::move(names), std::nullopt});
    }
    // The end record says 0xFFFF entries, so the true count of 2 is found only in the ZIP64
    // record.
    cases.push_back({"zip64_small", archiveOf({stored("one"), stored("two")}, ArchiveLayout::forcedZip64()), {"one", "two"},
                     std::nullopt});
    return cases;
}

}  // namespace kuv::testing
