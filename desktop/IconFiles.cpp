// Writes the program's icon, the green gem of the window's image list, as files for the desktop:
// <folder>/scalable/<name>.svg and <folder>/<side>/<name>.png for each side given.
// Usage: calvora-icon-files <folder> <name> <side>...
#include "ui/ImageList.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: calvora-icon-files <folder> <name> <side>...\n", stderr);
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QColor colour = GemColour(ImageList::kGreenGem);

    QDir().mkpath(folder + QStringLiteral("/scalable"));
    QFile svg(folder + QStringLiteral("/scalable/") + name + QStringLiteral(".svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(GemSvg(colour).toUtf8()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int side = QString::fromLocal8Bit(argv[i]).toInt();
        const QString sideFolder = folder + QLatin1Char('/') + QString::number(side);
        QDir().mkpath(sideFolder);
        const QString path = sideFolder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (side <= 0 || !DrawGem(colour, side).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
