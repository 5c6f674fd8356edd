// "Fichier" > "Importer…" and "Exporter…": the import merges into the window's catalogue and book
// until "Sauvegarder"; a refused file changes nothing; the export writes what the window holds.
#include "WindowFixture.h"
#include "exchange/Exchange.h"
#include "ui/FileDialogs.h"
#include "ui/QtTexts.h"
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>

namespace {

// Drives the import and export of the "Fichier" menu from mouse click to result. A test writes its
// files, opens the window, sets the chosen file and then picks the menu item; what happened is
// read from the window's catalogue and book, the recorded messages and the bytes on disk. The file
// dialogs go through static seams, which the fixture fills with a function that answers at once.
// The last two tests empty those seams to meet the real dialogs, and answer them from timers
// queued before the menu action starts.
class ExchangeWindowTest : public WindowTest {
protected:
    // Both seams share one function, so import and export captions land in the same list in the
    // order shown. It reads the chosen file at the time of the call, so a test may change its
    // answer between two clicks.
    ExchangeWindowTest() {
        FileDialogSeams::Open = [this](const QString& caption, const QString&) {
            captions.push_back(caption);
            return chosen;
        };
        FileDialogSeams::Save = FileDialogSeams::Open;
    }
    // The seams are static and outlive the fixture, while their function holds a pointer to it:
    // left in place, they would call into a destroyed object in a later test.
    ~ExchangeWindowTest() override {
        FileDialogSeams::Open = nullptr;
        FileDialogSeams::Save = nullptr;
    }

    // Opens "Fichier" with the mouse and clicks an item of it.
    void ChooseFileItem(QAction* item) {
        // The item's place is taken from the open menu, so the menu has to be shown before the
        // second click. A failed assertion here leaves only this helper; the calling test goes on.
        QMenuBar* bar = window->MainMenu1;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(window->Fichier1->menuAction()).center());
        Settle();
        ASSERT_TRUE(window->Fichier1->isVisible());
        QTest::mouseClick(window->Fichier1, Qt::LeftButton, Qt::NoModifier,
                          window->Fichier1->actionGeometry(item).center());
        Settle();
    }

    // The answer the file dialogs give.
    ChosenFile chosen;
    // The captions of the dialogs shown.
    std::vector<QString> captions;
    // Another folder for the files imported and exported.
    TempFolder files;
};

const char* const kGin = "Gin\t1\t";
// Tab-separated fields: the name, the number of lines, an Id and a share for each line, then six
// ratings. Here that is one line, Id 1 at 100.
const char* const kGinSec =
    "Gin sec\t1\t1\t100\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n";

// Ingredients are matched by name and not by Id: the file calls Gin 2 and Citron vert 1, while the
// window already has Gin as 1.
TEST_F(ExchangeWindowTest, ImportMergesIntoTheWindowUntilSaved) {
    folder.Write("ingredients.txt", kGin);
    folder.Write("cocktails.txt", kGinSec);
    Open();
    // Both flags are raised by hand so that the import has something to clear.
    window->RnaNotesOk = true;
    window->RnaGoutOk = true;
    files.Write("recettes.json", R"({"format": "calvora-book", "version": 1,
        "ingredients": [{"id": 1, "name": "Citron vert"}, {"id": 2, "name": "Gin"}],
        "cocktails": [{"name": "Gimlet", "lines": [{"id": 2, "share": 60}, {"id": 1, "share": 40}],
                       "note": 0.8}]})");
    chosen.path = QString::fromStdString((files.Path() / "recettes.json").string());
    ChooseFileItem(window->Importer1);

    EXPECT_EQ(captions, std::vector<QString>{QStringLiteral("Importer des cocktails")});
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{QStringLiteral("Citron vert"), QStringLiteral("Gin")}));
    EXPECT_EQ(BookNames(), (std::vector<QString>{QStringLiteral("Gimlet"), QStringLiteral("Gin sec")}));
    EXPECT_EQ(BookRowIcon(0), 0);
    // Citron vert's Id 1 is Gin's: it takes the next one.
    EXPECT_EQ(window->MaxIdIngredient(), 2);
    EXPECT_FALSE(window->RnaNotesOk);
    EXPECT_FALSE(window->RnaGoutOk);
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral(
                  "Ingrédients : 1 ajouté, 1 déjà au catalogue. Cocktails : 1 ajouté, 0 déjà au livre.\n\n"
                  "«\u00A0Fichier\u00A0» puis «\u00A0Sauvegarder\u00A0» enregistre le livre."));
    // Nothing is written until "Sauvegarder".
    EXPECT_EQ(folder.Read("ingredients.txt"), kGin);
    EXPECT_EQ(folder.Read("cocktails.txt"), kGinSec);
    window->Sauvegarder1->trigger();
    EXPECT_EQ(folder.Read("ingredients.txt"), "Citron vert\t2\tGin\t1\t");
    // Gimlet's lines are renumbered on the way in: the file's 2 at 60 and 1 at 40 become 1 at 60
    // and 2 at 40. Its note of 0.8 is kept, and the five ratings the file leaves out are saved as
    // 0.5.
    EXPECT_EQ(folder.Read("cocktails.txt"),
              std::string(
                  "Gimlet\t2\t1\t60\t2\t40\t0.800000\t0.500000\t0.500000\t0.500000\t0.500000\t0.500000\r\n") +
                  kGinSec);
}

// Only the third line is bad, its share being "cent". The valid second line names a new
// ingredient, Citron vert, which must not be added either: an import goes in whole or not at all.
TEST_F(ExchangeWindowTest, RefusedImportChangesNothing) {
    folder.Write("ingredients.txt", kGin);
    Open();
    window->RnaNotesOk = true;
    files.Write("recettes.csv",
                "cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n"
                "Gimlet,Citron vert,,40,,,,,,\r\n"
                "Gimlet,Gin,,cent,,,,,,\r\n");
    chosen.path = QString::fromStdString((files.Path() / "recettes.csv").string());
    ChooseFileItem(window->Importer1);
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral(
                  "Import refusé, rien n'a changé : ligne 3 : share : la part doit être un nombre entier "
                  "de 32 bits"));
    EXPECT_EQ(CatalogueNames(), std::vector<QString>{QStringLiteral("Gin")});
    EXPECT_TRUE(BookNames().empty());
    EXPECT_TRUE(window->RnaNotesOk);

    // Cancelling the dialog does nothing.
    messages.Clear();
    // An empty path is how a cancelled dialog answers.
    chosen.path.clear();
    ChooseFileItem(window->Importer1);
    EXPECT_TRUE(messages.information.empty());
}

TEST_F(ExchangeWindowTest, ExportWritesWhatTheWindowHolds) {
    folder.Write("ingredients.txt", kGin);
    folder.Write("cocktails.txt", kGinSec);
    Open();
    AddIngredient(QStringLiteral("Crème de cassis"));
    // A name typed without extension takes the filter's.
    chosen = {QString::fromStdString((files.Path() / "livre").string()), QStringLiteral("CSV (*.csv)")};
    ChooseFileItem(window->Exporter1);
    EXPECT_EQ(captions, std::vector<QString>{QStringLiteral("Exporter le livre")});
    // The expected bytes come from the same exporter, so this comparison proves that the window
    // passes its current content, unsaved ingredient included. The row searched for next is
    // spelled out by hand: no cocktail, Id 2, then seven empty columns.
    const std::string expected = ExportBook(ExchangeFormat::Csv, window->Catalogue(), window->Book()).bytes;
    EXPECT_NE(expected.find(",Crème de cassis,2,,,,,,,\r\n"), std::string::npos);
    EXPECT_EQ(files.Read("livre.csv"), expected);
    ASSERT_EQ(messages.information.size(), 1u);
    EXPECT_EQ(messages.information[0],
              QStringLiteral("2 ingrédients et 1 cocktail exportés dans %1.csv.").arg(chosen.path));

    // An extension typed by the user wins over the filter: this is written as JSON although CSV is
    // selected.
    chosen = {QString::fromStdString((files.Path() / "livre.json").string()), QStringLiteral("CSV (*.csv)")};
    ChooseFileItem(window->Exporter1);
    EXPECT_EQ(files.Read("livre.json"),
              ExportBook(ExchangeFormat::Json, window->Catalogue(), window->Book()).bytes);
}

// The window's export never writes over the book's own files: a data file named without its extension, the
// lock, a hard link to a data file elsewhere.
TEST_F(ExchangeWindowTest, ExportNeverWritesOverTheBooksOwnFiles) {
    folder.Write("ingredients.txt", kGin);
    folder.Write("cocktails.txt", kGinSec);
    // The link is the same file under another name in another folder, so comparing paths would not
    // recognise it. Both temporary folders must be on one file system for it to be created.
    std::filesystem::create_hard_link(folder.Path() / "cocktails.txt", files.Path() / "lien.csv");
    Open();
    for (const std::filesystem::path& target :
         {folder.Path() / "cocktails.txt", folder.Path() / ".calvora.lock.csv", files.Path() / "lien.csv"}) {
        SCOPED_TRACE(target.string());
        messages.Clear();
        chosen = {QString::fromStdString(target.string()), QStringLiteral("CSV (*.csv)")};
        ChooseFileItem(window->Exporter1);
        ASSERT_EQ(messages.information.size(), 1u);
        EXPECT_TRUE(messages.information[0].startsWith(QStringLiteral("Le livre n'a pas pu être exporté : ")))
            << messages.information[0].toStdString();
        EXPECT_NE(messages.information[0].indexOf(QStringLiteral("est un fichier du livre")), -1);
    }
    // Writing through the hard link would show here too, so this one read covers both names.
    EXPECT_EQ(folder.Read("cocktails.txt"), kGinSec);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "cocktails.txt.csv"));
}

// The real dialogs, as the program shows them: the types of the files listed in French, whatever the
// translations installed lack, and the columns of sizes, types and dates as wide as their contents
// whatever width they had (Qt keeps the one last used).
TEST_F(ExchangeWindowTest, TheFileDialogsListFilesInFrenchAndInFull) {
    UseFrenchQtTexts(*QCoreApplication::instance());
    FileDialogSeams::Open = nullptr;
    FileDialogSeams::Save = nullptr;
    files.Write("livre.json", "{}");
    std::filesystem::create_directory(files.Path() / "recettes");
    Open();
    for (QAction* item : {window->Importer1, window->Exporter1}) {
        bool seen = false;
        // Opening the dialog blocks inside the action, so the checks are queued first and run in
        // the dialog's own event loop.
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            ASSERT_NE(model, nullptr);
            // Ten pixels stands for a width too narrow left from an earlier use. Column 0, the
            // name, is left out.
            for (int column = 1; column < 4; ++column) {
                list->setColumnWidth(column, 10);
            }
            dialog->setDirectory(QString::fromStdString(files.Path().string()));
            const QModelIndex recipes =
                model->index(QString::fromStdString((files.Path() / "recettes").string()));
            const QModelIndex book =
                model->index(QString::fromStdString((files.Path() / "livre.json").string()));
            // The model reads the folder in the background, so the widths are polled while events
            // run, for at most five seconds.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    for (int column = 1; column < 4; ++column) {
                        const int text = list->fontMetrics().horizontalAdvance(
                            model->data(book.siblingAtColumn(column)).toString());
                        // Either the cell's text or the column's heading may be the wider, and
                        // both must fit.
                        if (list->columnWidth(column) <
                            std::max(text, list->header()->sectionSizeHint(column))) {
                            return false;
                        }
                    }
                    return true;
                },
                5000));
            EXPECT_EQ(model->type(recipes), QStringLiteral("Dossier"));
            seen = true;
            // Rejecting ends the dialog's loop and lets the action return without a file, hence no
            // message at the end.
            dialog->reject();
        });
        item->trigger();
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(messages.information.empty());
}

// The real export dialog: a name typed without an extension takes the filter's before the dialog looks
// for the file, so that an existing livre.json is asked about rather than replaced unasked.
TEST_F(ExchangeWindowTest, ExportAsksBeforeReplacingAFileNamedWithoutItsExtension) {
    FileDialogSeams::Save = nullptr;
    files.Write("livre.json", "{}");
    files.Write("livre.csv", "x");
    Open();
    for (const QString& filter : {QStringLiteral("JSON (*.json)"), QStringLiteral("CSV (*.csv)")}) {
        bool asked = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QString::fromStdString(files.Path().string()));
            // The user's choice of type, in the dialog's list of types.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // Key presses count as the user's choice, which the dialog follows; setting the combo
            // box from code would not send that signal. The count bounds the loop if the filter is
            // missing.
            for (int step = 0; step < types->count() && types->currentText() != filter; ++step) {
                QTest::keyClick(types, Qt::Key_Down);
            }
            ASSERT_EQ(dialog->selectedNameFilter(), filter);
            // For "CSV (*.csv)" the section after "*." is "csv)", and dropping its last character
            // leaves "csv".
            EXPECT_EQ(dialog->defaultSuffix(), filter.section(QStringLiteral("*."), 1).chopped(1));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("livre"));
            // The question: "No" leaves the dialog open, which is then cancelled.
            QTimer::singleShot(0, window.get(), [&] {
                auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(question, nullptr);
                asked = true;
                question->button(QMessageBox::No)->click();
                // Queued rather than called at once, because the accept call is still waiting on
                // the question at this point.
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window->Exporter1->trigger();
        // Stays false if the existing file was not asked about, for instance because the dialog
        // looked for a plain "livre".
        EXPECT_TRUE(asked) << filter.toStdString();
    }
    EXPECT_EQ(files.Read("livre.json"), "{}");
    EXPECT_EQ(files.Read("livre.csv"), "x");
    EXPECT_TRUE(messages.information.empty());
}

} // namespace
