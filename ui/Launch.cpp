#include "ui/Launch.h"

#include "ui/BookPlaces.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

LaunchPlaces StandardLaunchPlaces() {
    LaunchPlaces places;
    places.userBook =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
    places.sample = FindSampleBook(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    return places;
}

std::unique_ptr<TFrmMain> OpenLaunchWindow(const LaunchRequest& request, const LaunchPlaces& places) {
    std::filesystem::path folder = ".";
    PreparedFolder prepared;
    if (request.userBook) {
        folder = places.userBook;
        prepared = PrepareUserBook(folder, places.sample);
    } else if (!request.folder.isEmpty()) {
        folder = QFile::encodeName(request.folder).toStdString();
        prepared = PrepareBookFolder(folder);
    }
    if (!prepared.error.isEmpty()) {
        ShowError(prepared.error);
        return nullptr;
    }
    auto window = std::make_unique<TFrmMain>(folder);
    if (!window->Opened()) {
        // The user chose to leave a book that another window has open: no window, no message.
        return window;
    }
    window->ShowCentred();
    if (!prepared.firstUseMessage.isEmpty()) {
        // Once the window is on the screen, so that the message stands over it.
        QTimer::singleShot(0, window.get(), [text = prepared.firstUseMessage] { ShowMessage(text); });
    }
    return window;
}
