/*
 * Turns the command line into a LaunchRequest and prints the requests that need no window. Both
 * public readers go through Parse, which feeds QCommandLineParser from the table in Options(), the
 * same table HelpText() lists, so an option added there is both accepted and documented. Parse
 * settles a request in a fixed order: parsing errors, then help, then version, then the folder and
 * --user-book. Refusals are built by Wrong, and AnswerOnTerminal writes a request's text and gives
 * the exit code.
 */
#include "ui/LaunchOptions.h"

#include "CalvoraVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>
#include <vector>

namespace {

// Qt's own help texts are English: the help is written here, from the same options.
struct OptionText {
    QStringList names;
    QString description;
};

// Built on the first call and kept until the program ends, so a reference to it stays valid. Parse
// asks for "help", "version" and "user-book" by these literal names: a name changed here must be
// changed there too.
const std::vector<OptionText>& Options() {
    static const std::vector<OptionText> options = {
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide et termine.")},
        {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Affiche la version et termine.")},
        {{QStringLiteral("user-book")},
         QStringLiteral("Ouvre votre propre livre, dans $XDG_DATA_HOME/calvora (d'ordinaire "
                        "~/.local/share/calvora) ; au premier lancement, il est créé avec une copie du "
                        "livre d'exemple.")},
    };
    return options;
}

// One-letter names get one dash and longer ones two: {"h", "help"} gives "-h, --help". Parse also
// uses it to list the unknown options of a refusal.
QString OptionNames(const QStringList& names) {
    QStringList shown;
    for (const QString& name : names) {
        shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    return shown.join(QStringLiteral(", "));
}

// The words of a description in lines of at most 80 characters, those after the first indented to
// the descriptions' column.
QString Wrapped(const QString& description) {
    // The left column of HelpText: two spaces, then the names padded to 19 characters. The three
    // numbers must change together.
    constexpr qsizetype kColumn = 21;
    constexpr qsizetype kWidth = 80;
    QString text;
    // Counts the columns used on the current line, left column included, since the caller writes
    // that column before this text.
    qsizetype length = kColumn;
    for (const QString& word : description.split(QLatin1Char(' '))) {
        // With 70 columns used, a word of 9 still fits (70 + 1 + 9 = 80) and a word of 10 wraps.
        // The first word of a line is never moved, so one longer than 59 characters runs over
        // instead of leaving an empty line.
        if (length > kColumn && length + 1 + word.size() > kWidth) {
            text += QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
            length = kColumn;
        } else if (length > kColumn) {
            text += QLatin1Char(' ');
            ++length;
        }
        text += word;
        length += word.size();
    }
    return text;
}

QString HelpText() {
    QString text = QStringLiteral("Utilisation : calvora [options] [dossier]\n"
                                  "Calvora : un livre de cocktails, leurs notes, et des cocktails inventés\n"
                                  "par deux réseaux de neurones.\n\n"
                                  "Arguments :\n"
                                  "  dossier            Le dossier du livre à ouvrir, créé s'il n'existe "
                                  "pas ;\n"
                                  "                     sans lui, le dossier courant.\n\n"
                                  "Options :\n");
    for (const OptionText& option : Options()) {
        // The negative width pads on the right: "-h, --help" has 10 characters and gets 9 spaces.
        text +=
            QStringLiteral("  %1").arg(OptionNames(option.names), -19) + Wrapped(option.description) + '\n';
    }
    return text;
}

// Only kind and text are filled; folder and userBook keep their defaults.
LaunchRequest Wrong(const QString& message) {
    LaunchRequest request;
    request.kind = LaunchRequest::Kind::Wrong;
    request.text = QStringLiteral("calvora : %1\ncalvora --help donne la liste des options.\n").arg(message);
    return request;
}

// The options that QGuiApplication and QApplication read and take out of the command line.
bool IsQtOption(const QString& name) {
    // Written without dashes, the form in which QCommandLineParser reports unknown options.
    static const QStringList names = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("name"),
        QStringLiteral("title"),         QStringLiteral("visual"),
        QStringLiteral("ncols"),         QStringLiteral("cmap"),
        QStringLiteral("nograb"),        QStringLiteral("dograb"),
    };
    return names.contains(name);
}

// Reads the command line; with qtOptionsLeft, none when its unknown options are all Qt's.
std::optional<LaunchRequest> Parse(const QStringList& arguments, bool qtOptionsLeft) {
    QCommandLineParser parser;
    // A single dash then introduces a whole word: -user-book is one option, not a cluster of
    // one-letter ones, and -platform is reported as "platform", which IsQtOption can match.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::vector<QCommandLineOption> options;
    for (const OptionText& option : Options()) {
        options.emplace_back(option.names, option.description);
        parser.addOption(options.back());
    }
    // Unlike process(), parse() only reports a failure, which leaves the wording and the exit to
    // this program.
    if (!parser.parse(arguments)) {
        QStringList unknown = parser.unknownOptionNames();
        if (qtOptionsLeft && !unknown.isEmpty()) {
            // With -platform and -foo, "foo" remains and the line is refused at once, naming only
            // that one. With -platform alone nothing remains, and the answer must wait for the
            // application object.
            unknown.removeIf(IsQtOption);
            if (unknown.isEmpty()) {
                return std::nullopt;
            }
        }
        if (!unknown.isEmpty()) {
            return Wrong(QStringLiteral("option inconnue : %1").arg(OptionNames(unknown)));
        }
        // Reached when no option is unknown, for instance when a value is given to an option that
        // takes none (--help=x).
        return Wrong(QStringLiteral("arguments incorrects (%1)").arg(parser.errorText()));
    }
    LaunchRequest request;
    // Help wins over version, and both come before the folder checks: "--help a b" prints the help
    // rather than a refusal.
    if (parser.isSet(QStringLiteral("help"))) {
        request.kind = LaunchRequest::Kind::Help;
        request.text = HelpText();
        return request;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        request.kind = LaunchRequest::Kind::Version;
        request.text = QStringLiteral("calvora %1\n").arg(QLatin1String(kCalvoraVersion));
        return request;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        return Wrong(QStringLiteral("un seul dossier à la fois (%1 donnés)").arg(folders.size()));
    }
    request.userBook = parser.isSet(QStringLiteral("user-book"));
    if (request.userBook && !folders.isEmpty()) {
        return Wrong(QStringLiteral("--user-book ouvre votre propre livre : il ne prend pas de dossier"));
    }
    if (!folders.isEmpty()) {
        // An empty argument is refused rather than stored, because an empty folder in the request
        // already means the current one.
        if (folders.first().isEmpty()) {
            return Wrong(QStringLiteral("le nom du dossier est vide"));
        }
        request.folder = folders.first();
    }
    return request;
}

} // namespace

LaunchRequest ParseLaunch(const QStringList& arguments) {
    // Parse gives nullopt only when qtOptionsLeft is true, so with false there is always a request
    // to dereference.
    return *Parse(arguments, false);
}

std::optional<LaunchRequest> ParseLaunchBeforeQt(const QStringList& arguments) {
    return Parse(arguments, true);
}

int AnswerOnTerminal(const LaunchRequest& request) {
    // Kept in a variable because the pointer passed to fputs is valid only as long as the byte
    // array lives.
    const QByteArray text = request.text.toLocal8Bit();
    const bool refused = request.kind == LaunchRequest::Kind::Wrong;
    std::fputs(text.constData(), refused ? stderr : stdout);
    std::fflush(refused ? stderr : stdout);
    return refused ? 2 : 0;
}
