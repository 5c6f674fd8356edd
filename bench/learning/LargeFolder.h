#pragma once
#include "TestFiles.h"

#include <cstddef>
#include <filesystem>

// A temporary folder holding a large synthetic book, removed at the end: `ingredients` catalogue
// entries (names of several lengths, written in name order) and `cocktails` cocktails of three lines
// each, three in four of them well rated, so that the usage chart gets bars of many heights.
class LargeFolder {
public:
    LargeFolder(std::size_t ingredients, std::size_t cocktails);
    // The folder.
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TemporaryFolder folder_;
};
