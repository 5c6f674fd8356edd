#include "tests/fuzz/DataFileChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file of a folder, sorted by name so that a failure names the same file on every run.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ReplayFolder(const char* name, std::size_t atLeast) {
    const std::filesystem::path folder = std::filesystem::path(CALVORA_FUZZ_DIR) / name;
    const std::vector<std::filesystem::path> files = FilesIn(folder);
    ASSERT_GE(files.size(), atLeast) << folder;
    for (const std::filesystem::path& file : files) {
        const std::vector<std::string> faults = CheckFuzzInput(ReadBytes(file));
        EXPECT_TRUE(faults.empty()) << file.filename() << " :\n" << ::testing::PrintToString(faults);
    }
}

// The seed corpus: valid books, the real book, truncated and odd files.
TEST(FuzzCorpus, EverySeedKeepsTheProperties) {
    ReplayFolder("corpus", 10);
}

// Each input the fuzzer once found faulty.
TEST(FuzzCorpus, EveryRegressionKeepsTheProperties) {
    ReplayFolder("regressions", 1);
}

} // namespace
