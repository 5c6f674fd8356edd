#pragma once
#include "TestFiles.h"
#include "ui/DlgMain.h"
#include <QAbstractItemView>
#include <QPoint>
#include <QString>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A fresh temporary folder, removed with its contents at the end of the test.
class TempFolder : public TemporaryFolder {
public:
    // Writes a file of the folder with exactly these bytes.
    void Write(const std::string& name, const std::string& bytes) const { WriteBytes(Path() / name, bytes); }
    // The bytes of a file of the folder; empty when it does not exist.
    std::string Read(const std::string& name) const { return ReadBytes(Path() / name); }
};

// Receives the window's plain messages and error boxes instead of modal dialogs while it lives.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    // Texts of the plain messages, in order.
    std::vector<QString> information;
    // Texts of the error boxes, in order.
    std::vector<QString> errors;
    // Texts of the questions asked, in order.
    std::vector<QString> questions;
    // The answers to give to the next questions (indices into each question's answers), in order; a
    // question asked when none is left fails the test and is answered -1.
    std::deque<int> answers;
    // Forgets what was received so far.
    void Clear();
};

// A window over a temporary folder, with the controls reached by their object names.
class WindowTest : public testing::Test {
protected:
    TempFolder folder;
    MessageRecorder messages;
    std::unique_ptr<TFrmMain> window;

    // Creates the window over the folder, shows it and lets pending events run.
    TFrmMain& Open();
    // Runs pending events (timers of 0 ms, queued calls).
    static void Settle();

    // The child of the window with this objectName and type; fails the test when there is none.
    template <class T> T* Find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }

    // Clicks the push button of this name with the mouse.
    void Click(const char* button);
    // Empties the edit of this name and types the text into it with key events.
    void Type(const char* edit, const QString& text);
    // Clicks the entry at a row of a list with the mouse (with modifier keys for extended selection).
    void ClickRow(QAbstractItemView* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Double-clicks the entry at a row of a list.
    void DoubleClickRow(QAbstractItemView* list, int row);
    // Presses and releases the right mouse button over a row of a list (the pop-up menu is not opened).
    void RightClickRow(QAbstractItemView* list, int row);
    // Opens a list's pop-up menu at a point of its viewport and clicks the item of this name.
    void ChoosePopupItem(QAbstractItemView* list, QPoint at, const char* actionName);
    // Opens a list's pop-up menu over the given row and clicks the item of this name.
    void ChoosePopupItemOverRow(QAbstractItemView* list, int row, const char* actionName);

    // Types a name into EdIngredient and clicks "Valider l'ingrédient".
    void AddIngredient(const QString& name);
    // Sets the share slider, focuses the catalogue entry of this name and clicks "Ajouter l'ingrédient au
    // cocktail".
    void AddComposerRow(const QString& ingredient, int share);
    // Types a title and clicks "Valider le cocktail ".
    void ValidateCocktail(const QString& title);
    // The catalogue row showing this name (the first), or -1.
    int CatalogueRow(const QString& name) const;
    // The book row showing this name (the first), or -1.
    int BookRow(const QString& name) const;
    // The names shown by the catalogue, in order.
    std::vector<QString> CatalogueNames() const;
    // The names shown by the book, in order.
    std::vector<QString> BookNames() const;
    // The icon index (0 green, 1 red) shown by a book row, or -1 when it matches neither.
    int BookRowIcon(int row) const;
};

// A small book for the runs and the report: the catalogue Citron 1, Gin 2, Tonic 3, Vodka 4, and six
// cocktails made of them, five of them well rated.
inline const char* const kFourIngredients = "Citron\t1\tGin\t2\tTonic\t3\tVodka\t4\t";
inline const char* const kSixCocktails =
    "Double gin\t2\t2\t30\t2\t70\t0.510000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n"
    "Gin citron\t2\t2\t50\t1\t50\t0.700000\t0.2\t0.3\t0.9\t0.1\t0.4\r\n"
    "Gin seul\t1\t2\t100\t0.900000\t0.6\t0.7\t0.1\t0.2\t0.8\r\n"
    "Gin tonic\t2\t2\t40\t3\t60\t0.800000\t0.7\t0.6\t0.9\t0.3\t0.5\r\n"
    "Gin tonic faible\t2\t2\t50\t3\t50\t0.500000\t0.1\t0.2\t0.3\t0.4\t0.5\r\n"
    "Vodka tonic\t2\t4\t50\t3\t50\t0.900000\t0.4\t0.5\t0.8\t0.6\t0.2\r\n";

// The Windows-1252 bytes of a Latin-1 string literal written in UTF-8 (test data helper).
std::string Cp1252(const char* utf8);
