#pragma once
#include <QString>
#include <filesystem>
#include <optional>

// The folders a book is opened from: one given on the command line, the user's own, the sample's.

// A folder made ready to open, or why it cannot be (French); with the message to show once the
// window is up, if any.
struct PreparedFolder {
    QString error;
    QString firstUseMessage;
};

// A book folder given on the command line: created, with its parents, when it does not exist.
PreparedFolder PrepareBookFolder(const std::filesystem::path& folder);

// The user's own book: created when it does not exist. When it holds neither data file (its first
// use), both are copied from the sample, and firstUseMessage says where the book lives and that it
// is a sample. Being made by that copy, the data files also tell the next starts that it was done.
PreparedFolder PrepareUserBook(const std::filesystem::path& folder,
                               const std::optional<std::filesystem::path>& sample);

// The sample book that comes with a program whose file lies in programFolder: share/calvora/
// examples/iba under the installation prefix, or, for a program of the build tree, examples/iba of
// the source tree. None when neither holds both data files.
std::optional<std::filesystem::path> FindSampleBook(const std::filesystem::path& programFolder);
