#pragma once
#include "book/TemporaryFiles.h"
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The journal of a save of several files, or of a rewrite in place: ".calvora.saving" in the book's
// folder, written and synced once every new file is complete and before the first one changes, removed
// once all have. A start-up that finds it finishes the save, so that a crash at any point leaves either
// the old files or the new ones, never some of each nor a torn file.

// Name of the journal in the book's folder.
inline constexpr const char* kSaveJournalFile = ".calvora.saving";

// Where a journal is written: the book's folder, or, for a folder that takes no new file, this user's
// own state folder (see OutsideJournal), with the copies of a rewrite in place.
struct JournalPlace {
    std::filesystem::path folder;
    std::string name;
    // What the names of the copies of a file kept there begin with, before the file's name: empty in
    // the book's folder, "<dev>-<inode>." in the state folder.
    std::string prefix;
};
// The journal in the book's folder.
JournalPlace BookJournal(const std::filesystem::path& folder);
// The journal of a book whose folder takes no new file: <dev>-<inode>.saving in
// $XDG_STATE_HOME/calvora (by default ~/.local/state/calvora), a folder of this user's alone, made when
// create is set. None when there is no such folder (no home, not this user's, a link).
std::optional<JournalPlace> OutsideJournal(const std::filesystem::path& folder, bool create);

// One file of a journaled save.
struct JournalEntry {
    // Its name in the book's folder.
    std::string name;
    // Where its new bytes wait: a complete temporary file renamed onto target, or (for a rewrite in
    // place) a copy written over target.
    std::filesystem::path source;
    // For a rewrite in place, the synced copy of the old bytes; empty otherwise.
    std::filesystem::path oldCopy;
    // The file the name's links lead to.
    std::filesystem::path target;
};

// Writes, syncs and names the journal at place, exclusively; it stays locked while journal lives.
// Returns 0 or the system's error number (EEXIST: a journal is there already).
int WriteSaveJournal(const JournalPlace& place, const std::vector<JournalEntry>& entries,
                     const NameSuffix& suffix, TemporaryFile& journal);
// Removes a journal once its save is complete.
void RemoveSaveJournal(const JournalPlace& place, TemporaryFile& journal);

// What start-up did with one file of an interrupted save.
struct FinishedFile {
    std::string name;
    // In French: what became of it.
    std::string what;
    // Whether the save could not be finished for it (it may hold old or torn bytes).
    bool failed = false;
};

// Finishes a save that the journal of folder tells was interrupted: renames the complete files still
// waiting, writes again the ones rewritten in place, and keeps their old bytes under <name>.bak (the
// first free one; beside the copy when the book's folder takes no new file). Both places of a journal
// are looked at. A journal that another program holds (its save is running) is left alone; one that
// this user does not own or that is no regular file is left alone and reported. Silent when there is
// no journal or when the save had changed every file already.
std::vector<FinishedFile> FinishInterruptedSave(const std::filesystem::path& folder);
