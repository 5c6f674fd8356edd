#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A fresh empty folder under the system's temporary folder, removed with its contents at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // The folder's path.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole content of a file (empty when it cannot be read).
std::string ReadBytes(const std::filesystem::path& path);
// Writes bytes as the whole content of a file; throws when they cannot be written.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
