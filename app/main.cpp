// The program: initialises the application, creates the main window over the data files of the current
// folder, shows it centred and runs until it is closed.
#include "ui/CalvoraApplication.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include <memory>

int main(int argc, char** argv) {
    // No application display name: Qt would append it to the main window's caption, which is "Calvora"
    // alone. The message boxes take the application's title themselves.
    CalvoraApplication application(argc, argv);
    std::unique_ptr<TFrmMain> FrmMain;
    try {
        FrmMain = std::make_unique<TFrmMain>();
    } catch (...) {
        // An error while the window is built or the data files are read: shown, then the program ends.
        ShowException(std::current_exception());
        return 1;
    }
    // The user chose to leave a book that another window has open.
    if (!FrmMain->Opened()) {
        return 0;
    }
    FrmMain->ShowCentred();
    application.exec();
    return 0;
}
