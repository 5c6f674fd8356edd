// The program: initialises the application, creates the main window over the data files of the current
// folder, shows it centred and runs until it is closed.
#include "ui/CalvoraApplication.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include <memory>

int main(int argc, char** argv) {
    CalvoraApplication application(argc, argv);
    application.setApplicationDisplayName(ApplicationTitle());
    std::unique_ptr<TFrmMain> FrmMain;
    try {
        FrmMain = std::make_unique<TFrmMain>();
    } catch (...) {
        // An error while the window is built or the data files are read: shown, then the program ends.
        ShowException(std::current_exception());
        return 1;
    }
    FrmMain->ShowCentred();
    application.exec();
    return 0;
}
