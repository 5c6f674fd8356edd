/*
 * Drives the main window in tests the way a user would, with mouse and key events, and records the
 * messages it would otherwise show in dialogs. Open comes first, because the control and list
 * helpers work on the window it creates. Input helpers find a control, send it events and let
 * Settle run the queued work, so a test can look at the result straight after the call. The
 * reading helpers take names and icons from the lists' models, so they report what the window
 * displays. The message hooks are shared by the whole program, so a second recorder would take
 * over from the first.
 */
#include "WindowFixture.h"
#include "book/Windows1252.h"
#include "ui/ImageList.h"
#include "ui/Messages.h"
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

// The hooks capture this, so the recorder must stay at one address while they are installed; that
// is why it cannot be copied.
MessageRecorder::MessageRecorder() {
    MessageSeams::Information = [this](const QString& text) { information.push_back(text); };
    MessageSeams::Error = [this](const QString& text) { errors.push_back(text); };
    MessageSeams::Question = [this](const QString& text, const QStringList&) {
        questions.push_back(text);
        if (answers.empty()) {
            // ADD_FAILURE marks the test failed without leaving the hook, so the code that asked
            // still gets an answer, -1, and carries on.
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return -1;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    };
}

// Hooks left in place would write into a destroyed recorder. The fixture declares its recorder
// before its window, so the window is destroyed first and can still report messages while it
// closes.
MessageRecorder::~MessageRecorder() {
    MessageSeams::Information = nullptr;
    MessageSeams::Error = nullptr;
    MessageSeams::Question = nullptr;
}

void MessageRecorder::Clear() {
    information.clear();
    errors.clear();
    questions.clear();
    answers.clear();
}

TFrmMain& WindowTest::Open() {
    window = std::make_unique<TFrmMain>(folder.Path());
    window->ShowCentred();
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function
    // and this one returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
    return *window;
}

void WindowTest::Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void WindowTest::Click(const char* button) {
    auto* target = Find<QPushButton>(button);
    // A fatal assertion leaves this helper but not its caller, so a test goes on after a missing
    // button, already marked as failed.
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton);
    Settle();
}

// The text goes in key by key, so the edit's own input handling applies to it, unlike with
// setText. Selecting everything and pressing Backspace empties the edit first.
void WindowTest::Type(const char* edit, const QString& text) {
    auto* target = Find<QLineEdit>(edit);
    ASSERT_NE(target, nullptr);
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Printable ASCII, space to tilde. For "Thé", T and h take this branch, while é (0xE9) is
        // sent as event text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            // keyClicks refuses characters outside ASCII: the character travels as the event's text.
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Catches characters the edit refused or changed, for example through a length limit or a
    // validator.
    ASSERT_EQ(target->text(), text);
}

void WindowTest::ClickRow(QAbstractItemView* list, int row, Qt::KeyboardModifiers modifiers) {
    const QModelIndex index = list->model()->index(row, 0);
    // The row must be in view first: visualRect gives viewport coordinates, and a click outside
    // the viewport would miss the row.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
    Settle();
}

void WindowTest::DoubleClickRow(QAbstractItemView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // The view reports a double click for the item it last saw pressed, so a plain click on the
    // same point goes first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
}

void WindowTest::RightClickRow(QAbstractItemView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    Settle();
}

// The timer is armed before the context menu event is sent, because that call may not return until
// the menu closes. If no menu opens, Settle runs the timer, which finds no pop-up and leaves
// chosen false.
void WindowTest::ChoosePopupItem(QAbstractItemView* list, QPoint at, const char* actionName) {
    bool chosen = false;
    // The menu runs its own event loop: the click on its item is made from inside that loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String(actionName)) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        }
        // Without this, a menu lacking the wanted item would stay open and its event loop would
        // block the test.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    Settle();
    ASSERT_TRUE(chosen) << "no pop-up item " << actionName;
}

void WindowTest::ChoosePopupItemOverRow(QAbstractItemView* list, int row, const char* actionName) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    ChoosePopupItem(list, list->visualRect(index).center(), actionName);
}

void WindowTest::AddIngredient(const QString& name) {
    Type("EdIngredient", name);
    Click("BtnAjouterIngredient");
}

void WindowTest::AddComposerRow(const QString& ingredient, int share) {
    auto* slider = Find<QSlider>("TBarQtite");
    ASSERT_NE(slider, nullptr);
    slider->setValue(share);
    // The row is looked up by displayed name, and -1 stops here before it could be used as a click
    // position.
    const int row = CatalogueRow(ingredient);
    ASSERT_GE(row, 0) << ingredient.toStdString();
    ClickRow(window->LstIngredients, row);
    Click("BtnAjouterIngreAuCocktail");
}

void WindowTest::ValidateCocktail(const QString& title) {
    Type("EdTitreCocktail", title);
    Click("AjouterCocktail");
}

std::vector<QString> WindowTest::CatalogueNames() const {
    std::vector<QString> names;
    const QAbstractItemModel* model = window->LstIngredients->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        names.push_back(model->index(r, 0).data().toString());
    }
    return names;
}

std::vector<QString> WindowTest::BookNames() const {
    std::vector<QString> names;
    const QAbstractItemModel* model = window->LstCocktails->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        names.push_back(model->index(r, 0).data().toString());
    }
    return names;
}

int WindowTest::CatalogueRow(const QString& name) const {
    const std::vector<QString> names = CatalogueNames();
    for (std::size_t r = 0; r < names.size(); ++r) {
        if (names[r] == name) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

int WindowTest::BookRow(const QString& name) const {
    const std::vector<QString> names = BookNames();
    for (std::size_t r = 0; r < names.size(); ++r) {
        if (names[r] == name) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

int WindowTest::BookRowIcon(int row) const {
    const QIcon icon = window->LstCocktails->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    for (int i = 0; i < window->ImageList1->Count(); ++i) {
        // Copies of a QIcon share their cache key, so this finds which image list entry the row's
        // icon was copied from, without comparing pixels.
        if (icon.cacheKey() == window->ImageList1->Icon(i).cacheKey()) {
            return i;
        }
    }
    return -1;
}

std::string Cp1252(const char* utf8) {
    const std::optional<std::string> bytes = Utf8ToWindows1252(utf8);
    if (!bytes) {
        throw std::invalid_argument("no Windows-1252 form");
    }
    return *bytes;
}
