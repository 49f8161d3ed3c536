// The data fixtures under tests/fixtures/ (see its README): every file of one folder, in name
// order, so that a file added there becomes a case of each test that reads the folder.
//
//   for (const auto& file : fixtureFiles("broken-xml")) { SCOPED_TRACE(file.filename()); ... }
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<std::filesystem::path> fixtureFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TEST_FIXTURES_DIR) / folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string fixtureBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
