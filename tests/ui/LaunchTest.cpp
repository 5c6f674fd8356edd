// The program's command line, the folder it opens, and the user's own book with its sample.
#include "ui/Launch.h"
#include "CalvoraVersion.h"
#include "WindowFixture.h"
#include "ui/BookPlaces.h"
#include "ui/LaunchOptions.h"
#include <QProcess>

namespace fs = std::filesystem;

namespace {

// Checks the start of the program in four stages: parsing the arguments, running the real
// executable for answers that need no window, opening a window on the requested folder, and
// finding the sample book. The LaunchTest cases build a LaunchRequest by hand and pass it with
// places to OpenLaunchWindow, so they depend neither on the parser nor on the real user's folders.
// They then compare the files on disk and the recorded messages with what was asked. A refused
// start shows as a null window together with one error message.
const fs::path kSample = fs::path(CALVORA_EXAMPLES_DIR) / "iba";

TEST(LaunchOptions, CommandLines) {
    using Kind = LaunchRequest::Kind;
    struct Case {
        QStringList arguments;
        Kind kind;
        QString folder;
        bool userBook;
        // Checked with contains(), and an empty string is contained in every text, so the rows
        // that leave this empty say nothing about the text.
        QString text; // a part of the text
    };
    const std::vector<Case> cases = {
        {{}, Kind::Open, {}, false, {}},
        {{QStringLiteral("livre")}, Kind::Open, QStringLiteral("livre"), false, {}},
        {{QStringLiteral("--"), QStringLiteral("-livre")}, Kind::Open, QStringLiteral("-livre"), false, {}},
        {{QStringLiteral("--user-book")}, Kind::Open, {}, true, {}},
        {{QStringLiteral("-h")},
         Kind::Help,
         {},
         false,
         QStringLiteral("Utilisation : calvora [options] [dossier]")},
        {{QStringLiteral("--help"), QStringLiteral("livre")},
         Kind::Help,
         {},
         false,
         QStringLiteral("--user-book")},
        {{QStringLiteral("--version")},
         Kind::Version,
         {},
         false,
         QStringLiteral("calvora %1\n").arg(kCalvoraVersion)},
        {{QStringLiteral("--bogus")},
         Kind::Wrong,
         {},
         false,
         QStringLiteral("calvora : option inconnue : --bogus\n")},
        {{QStringLiteral("a"), QStringLiteral("b")},
         Kind::Wrong,
         {},
         false,
         QStringLiteral("un seul dossier")},
        {{QStringLiteral("--user-book"), QStringLiteral("a")},
         Kind::Wrong,
         {},
         false,
         QStringLiteral("il ne prend pas de dossier")},
    };
    for (const Case& c : cases) {
        // ParseLaunch takes the whole command line, program name first; the table leaves the name
        // out and it is put back here.
        const QStringList arguments = QStringList{QStringLiteral("calvora")} + c.arguments;
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const LaunchRequest request = ParseLaunch(arguments);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.folder, c.folder);
        EXPECT_EQ(request.userBook, c.userBook);
        EXPECT_TRUE(request.text.contains(c.text)) << request.text.toStdString();
    }
    // Before Qt has taken its own options out, they leave the answer to the application.
    EXPECT_FALSE(ParseLaunchBeforeQt({QStringLiteral("calvora"), QStringLiteral("-platform"),
                                      QStringLiteral("offscreen"), QStringLiteral("--version")}));
    // An unknown option is answered even at this early stage, and even directly after one of Qt's
    // own options, while the --version above was left for later.
    const std::optional<LaunchRequest> wrong =
        ParseLaunchBeforeQt({QStringLiteral("calvora"), QStringLiteral("-style"), QStringLiteral("--bogus")});
    // Stops the test before the optional is dereferenced, which is undefined when it is empty.
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->kind, Kind::Wrong);
}

// The program itself answers these on its standard streams and ends without a window.
TEST(LaunchOptions, ProgramAnswersOnTheTerminal) {
    struct Case {
        QStringList arguments;
        int code;
        QString out;
        QString err;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--version")}, 0, QStringLiteral("calvora %1\n").arg(kCalvoraVersion), {}},
        {{QStringLiteral("--help")}, 0, QStringLiteral("Utilisation : calvora"), {}},
        {{QStringLiteral("--bogus"), QStringLiteral("livre")},
         2,
         {},
         QStringLiteral("option inconnue : --bogus")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--nope")},
         2,
         {},
         QStringLiteral("option inconnue : --nope")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.start(QStringLiteral(CALVORA_PROGRAM), c.arguments);
        // waitForFinished gives up after 30 seconds, so a program that opens a window and waits
        // for the user fails here instead of blocking the test run.
        ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
        // Checked apart from the exit code, because after a crash the code means nothing.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.code);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        // Unlike in the table of CommandLines, an empty expectation is strict here: the stream
        // must be empty. This proves that answers go to standard output and refusals to standard
        // error, never to both. The expected output must also come first, whereas the error text
        // may stand anywhere.
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? err.isEmpty() : err.contains(c.err)) << err.toStdString();
    }
}

class LaunchTest : public WindowTest {
protected:
    LaunchRequest Request(const fs::path& path) {
        LaunchRequest request;
        request.folder = QString::fromStdString(path.string());
        return request;
    }
    LaunchRequest UserBook() {
        LaunchRequest request;
        request.userBook = true;
        return request;
    }
    // Opens the window as the program does and lets the first-use message come.
    void Launch(const LaunchRequest& request) {
        // Stays null when the folder is refused, so the tests check the window before they use it.
        window = OpenLaunchWindow(request, places);
        Settle();
    }
    // The user's book lies inside the temporary folder of the fixture, so no test touches the real
    // one. Each test gets its own copy of the places and may change them before Launch, as the
    // test without a sample does.
    LaunchPlaces places{folder.Path() / "data" / "calvora", kSample};
};

TEST_F(LaunchTest, MissingFolderIsCreated) {
    // Neither a nor a/b exists, so the missing parent has to be created along with the folder
    // itself.
    const fs::path book = folder.Path() / "a" / "b";
    Launch(Request(book));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(fs::is_directory(book));
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_TRUE(messages.information.empty());
    AddIngredient(QStringLiteral("Gin"));
    window->Sauvegarder1->trigger();
    // The first ingredient of an empty catalogue gets Id 1, and saving writes name and Id, each
    // followed by a tab, into the folder just created.
    EXPECT_EQ(ReadBytes(book / "ingredients.txt"), "Gin\t1\t");
}

TEST_F(LaunchTest, FolderThatCannotBeMadeIsRefused) {
    folder.Write("fichier", "x");
    // Permission bits do not stop root, a file where a folder should be stops everyone.
    Launch(Request(folder.Path() / "fichier" / "livre"));
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_TRUE(messages.errors[0].startsWith(QStringLiteral("Le dossier « %1 » n'a pas pu être créé : ")
                                                  .arg((folder.Path() / "fichier" / "livre").c_str())))
        << messages.errors[0].toStdString();

    // Forgets the first refusal, so that the count of one below belongs to the second launch
    // alone.
    messages.Clear();
    // Here the path itself exists but is a file, which gives another message than a folder that
    // could not be created.
    Launch(Request(folder.Path() / "fichier"));
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("n'est pas un dossier")))
        << messages.errors[0].toStdString();
    EXPECT_EQ(folder.Read("fichier"), "x");
}

TEST_F(LaunchTest, UserBookStartsAsACopyOfTheSampleOnce) {
    Launch(UserBook());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Catalogue().Count(), 110u);
    EXPECT_EQ(window->Book().Count(), 90u);
    for (const char* name : {"ingredients.txt", "cocktails.txt"}) {
        // Compared byte by byte: the copy must not pass through a load and save that could rewrite
        // the lines.
        EXPECT_EQ(ReadBytes(places.userBook / name), ReadBytes(kSample / name)) << name;
    }
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].startsWith(
        QStringLiteral("Votre livre de cocktails se trouve dans %1.").arg(places.userBook.c_str())));
    EXPECT_TRUE(messages.information[0].contains(QStringLiteral("livre d'exemple")));

    // The user's own changes, saved: the next start opens them, with no second copy and no message.
    window->SetBookSelection(std::vector<bool>(window->Book().Count(), true));
    window->BtnSupprimerCocktail->trigger();
    window->Sauvegarder1->trigger();
    // Destroys the first window before the next start, so the book is no longer open when it is
    // opened again.
    window.reset();
    messages.Clear();
    Launch(UserBook());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Catalogue().Count(), 110u);
    EXPECT_EQ(window->Book().Count(), 0u);
    EXPECT_TRUE(messages.information.empty());
    // The saved file is empty but present. An emptied book must not be taken for a missing one and
    // filled from the sample again.
    EXPECT_EQ(ReadBytes(places.userBook / "cocktails.txt"), "");
}

TEST_F(LaunchTest, UserBookWithoutSampleStartsEmpty) {
    // The sample is optional; without it the folder is still made and the message says that none
    // was found.
    places.sample.reset();
    Launch(UserBook());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Catalogue().Count(), 0u);
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_TRUE(messages.information[0].contains(QStringLiteral("n'a pas été trouvé")))
        << messages.information[0].toStdString();
    EXPECT_TRUE(fs::is_directory(places.userBook));
}

TEST(BookPlaces, SampleUnderThePrefixOrInTheSourceTree) {
    TemporaryFolder prefix;
    fs::create_directories(prefix.Path() / "bin");
    // The search starts from the directory of the program and finds nothing, as the prefix holds
    // only bin so far.
    EXPECT_FALSE(FindSampleBook(prefix.Path() / "bin"));
    const fs::path installed = prefix.Path() / "share" / "calvora" / "examples" / "iba";
    fs::create_directories(installed);
    WriteBytes(installed / "ingredients.txt", "");
    // Both data files are needed.
    EXPECT_FALSE(FindSampleBook(prefix.Path() / "bin"));
    // Empty files are enough: the search looks at their presence, not at their content.
    WriteBytes(installed / "cocktails.txt", "");
    EXPECT_EQ(FindSampleBook(prefix.Path() / "bin"), installed);
    // A program of the build tree takes the source tree's.
    EXPECT_EQ(FindSampleBook(fs::path(CALVORA_BUILD_TREE) / "app"), kSample);
}

} // namespace
