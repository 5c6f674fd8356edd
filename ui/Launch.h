#pragma once
#include "ui/DlgMain.h"
#include "ui/LaunchOptions.h"
#include <filesystem>
#include <memory>
#include <optional>

// Where the program finds the user's own book and the sample book.
struct LaunchPlaces {
    // The user's book: the application's data folder ($XDG_DATA_HOME/calvora).
    std::filesystem::path userBook;
    // The sample book that came with the program, if it was found.
    std::optional<std::filesystem::path> sample;
};

// The places of the running program (QStandardPaths, and the sample beside the program's file).
LaunchPlaces StandardLaunchPlaces();

// Opens the main window for an Open request: over the folder given (created when missing), the
// user's book, or the current folder. The window is shown centred; the first-use message of the
// user's book follows once it is on the screen. When the folder cannot be made ready, shows the
// French error and returns none. A window that the user chose not to open (its book is open in another
// window, see TFrmMain::Opened) is returned unshown.
std::unique_ptr<TFrmMain> OpenLaunchWindow(const LaunchRequest& request, const LaunchPlaces& places);
