// The program: reads its command line, initialises the application, creates the main window over
// the book asked for (the current folder when nothing is asked), shows it centred and runs until it
// is closed.
#include "CalvoraVersion.h"
#include "ui/CalvoraApplication.h"
#include "ui/DlgMain.h"
#include "ui/Launch.h"
#include "ui/LaunchOptions.h"
#include "ui/Messages.h"
#include "ui/QtTexts.h"
#include <QStringList>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    // --help, --version and a wrong command line need no display: they are answered before the
    // application object exists, unless the command line holds options of Qt's own, which only the
    // application reads.
    QStringList given;
    for (int i = 0; i < argc; ++i) {
        given << QString::fromLocal8Bit(argv[i]);
    }
    if (const std::optional<LaunchRequest> early = ParseLaunchBeforeQt(given);
        early && early->kind != LaunchRequest::Kind::Open) {
        return AnswerOnTerminal(*early);
    }
    CalvoraApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("calvora"));
    QCoreApplication::setApplicationVersion(QLatin1String(kCalvoraVersion));
    QGuiApplication::setDesktopFileName(QLatin1String(kCalvoraAppId));
    // No application display name: Qt would append it to the main window's caption, which is "Calvora"
    // alone. The message boxes take the application's title themselves.
    UseFrenchQtTexts(application);
    const LaunchRequest request = ParseLaunch(QCoreApplication::arguments());
    if (request.kind != LaunchRequest::Kind::Open) {
        return AnswerOnTerminal(request);
    }
    std::unique_ptr<TFrmMain> FrmMain;
    try {
        FrmMain = OpenLaunchWindow(request, StandardLaunchPlaces());
    } catch (...) {
        // An error while the window is built or the data files are read: shown, then the program ends.
        ShowException(std::current_exception());
        return 1;
    }
    if (!FrmMain) {
        return 1;
    }
    // The user chose to leave a book that another window has open.
    if (!FrmMain->Opened()) {
        return 0;
    }
    application.exec();
    return 0;
}
