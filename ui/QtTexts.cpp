#include "ui/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The few texts of Qt's file dialogs that Qt's French translations lack: the types of the files and
// folders listed, which Qt 6 names in a context of its own that the translations do not have yet.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0) {
            return QStringLiteral("Dossier");
        }
        if (qstrcmp(sourceText, "File") == 0) {
            return QStringLiteral("Fichier");
        }
        if (qstrcmp(sourceText, "%1 File") == 0) {
            return QStringLiteral("Fichier %1");
        }
        if (qstrcmp(sourceText, "Drive") == 0) {
            return QStringLiteral("Lecteur");
        }
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void UseFrenchQtTexts(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // Asked first: it answers only what the translations above leave in English.
    QCoreApplication::installTranslator(new MissingQtTexts(&application));
}
