// The files a test finds in a directory: their names, their texts, and how
// two directories of texts differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kuv::test_support {

// File name -> contents; empty when `directory` is not a directory.
inline std::map<std::string, std::string> readDirectory(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::is_directory(directory)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

inline std::vector<std::string> sortedFileNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names every file missing from `actual`, differing from `expected`, or not
// expected at all.
inline void expectSameFiles(const std::map<std::string, std::string>& actual,
                            const std::map<std::string, std::string>& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [name, text] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing " << name;
            continue;
        }
        EXPECT_EQ(it->second, text) << name;
    }
    for (const auto& [name, text] : actual) EXPECT_TRUE(expected.count(name)) << "unexpected file " << name;
}

}  // namespace kuv::test_support
