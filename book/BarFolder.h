#pragma once
#include "book/DataFolder.h"
#include "book/FileAccess.h"
#include "book/HomeBar.h"
#include <filesystem>
#include <optional>
#include <vector>

// Name of the bar's file, beside the data files.
inline constexpr const char* kBarFile = "bar.txt";

// bar.txt of one folder, read and saved as the data files are: a file that did not load cleanly is kept
// as bar.txt.bak before the first save replaces it, and a save goes through a temporary file that is
// synced and then renamed over the old one.
class BarFolder {
public:
    // The folder holding bar.txt.
    explicit BarFolder(std::filesystem::path folder);
    // The same, with the call that writes the file's bytes (tests simulate a full disk with it).
    BarFolder(std::filesystem::path folder, WriteCall write);

    // Fills an empty bar from bar.txt (an absent file is an empty bar); returns the problems found.
    std::vector<LoadProblem> Load(HomeBar& bar);
    // Writes bar.txt when the bar differs from the one last read or saved, or when the file exists;
    // returns the problem when it could not be written.
    std::optional<SaveProblem> Save(const HomeBar& bar);
    // Whether the bar differs from the one last read or saved.
    bool Changed(const HomeBar& bar) const { return !(bar == saved_); }

private:
    std::filesystem::path folder_;
    WriteCall write_;
    HomeBar saved_;
    bool backup_ = false;
};
