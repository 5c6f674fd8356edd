// The main window: creation, the data files, selections and the helpers the handlers share.
#include "ui/DlgMain.h"
#include "recipes/ToRate.h"
#include "ui/BarDialog.h"
#include "ui/BookLock.h"
#include "ui/BookModels.h"
#include "ui/ImageList.h"
#include "ui/Messages.h"
#include "ui/NameInput.h"
#include <QGuiApplication>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

TFrmMain::TFrmMain() : TFrmMain(std::filesystem::path(".")) {}

TFrmMain::TFrmMain(const std::filesystem::path& folder, QWidget* parent)
    : QMainWindow(parent), dataFolder_(folder) {
    // The lock comes before the load, which must not touch the folder of a book the user leaves alone.
    BookLock lock = LockBookFolder(folder);
    bookLock_ = std::move(lock.file);
    opened_ = lock.open;
    RnaGoutOk = false;
    RnaNotesOk = false;
    // The data files fill the empty catalogue and book before the lists show them, so that the lists
    // start from the loaded state (nothing else reads either before the window is shown).
    if (opened_) {
        loadProblems_ = dataFolder_.Load(catalogue_, book_);
        for (LoadProblem& problem : barFolder_.Load(dataFolder_, bar_)) {
            loadProblems_.push_back(std::move(problem));
        }
        for (LoadProblem& problem : familiesFolder_.Load(dataFolder_, corrections_)) {
            loadProblems_.push_back(std::move(problem));
        }
        for (LoadProblem& problem : recipeFolder_.Load(dataFolder_, recipes_)) {
            loadProblems_.push_back(std::move(problem));
        }
    }
    savedBytes_ = DataFileBytes();
    ImageList1 = new ImageList(this);
    catalogueModel_ = new CatalogueModel(catalogue_, this);
    catalogueModel_->setObjectName(QStringLiteral("CatalogueModel"));
    bookModel_ = new BookModel(book_, *ImageList1, this);
    bookModel_->setObjectName(QStringLiteral("BookModel"));
    BuildWindow();
    RnaNotes.reset();
    RnaGout.reset();
    BindEvents();
}

TFrmMain::~TFrmMain() {
    // The bar's dialog goes first: it shows the lists' models.
    delete barDialog_;
    // Then the lists and their models, while the catalogue and the book they show still exist.
    bookViewport_->removeEventFilter(this);
    bookViewport_ = nullptr;
    delete takeCentralWidget();
    delete bookModel_;
    delete catalogueModel_;
}

void TFrmMain::ShowCentred() {
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (loadProblemsShown_ || loadProblems_.empty()) {
        return;
    }
    loadProblemsShown_ = true;
    // Once the window is on the screen: the message box then stands over it.
    QTimer::singleShot(0, this,
                       [this] { ShowMessage(QString::fromStdString(DescribeLoadProblems(loadProblems_))); });
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bookViewport_ && bookViewport_ != nullptr) {
        // The list first handles the click (and so its selection); the handler runs right after.
        if (event->type() == QEvent::MouseButtonRelease) {
            QMetaObject::invokeMethod(this, &TFrmMain::LstCocktailsClick, Qt::QueuedConnection);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            QMetaObject::invokeMethod(this, &TFrmMain::LstCocktailsDblClick, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Selections ---

namespace {
// The rows selected in a list of count entries, ascending, each once.
std::vector<std::size_t> SortedRows(const QItemSelectionModel* selection, std::size_t count) {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : selection->selectedIndexes()) {
        if (index.isValid() && static_cast<std::size_t>(index.row()) < count) {
            rows.push_back(static_cast<std::size_t>(index.row()));
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
} // namespace

std::vector<std::size_t> TFrmMain::SelectedCocktails() const {
    return SortedRows(LstCocktails->selectionModel(), book_.Count());
}

std::optional<std::size_t> TFrmMain::CurrentCocktail() const {
    const std::vector<std::size_t> rows = SelectedCocktails();
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front();
}

void TFrmMain::SetBookSelection(const std::vector<bool>& selected) {
    QItemSelection selection;
    const std::size_t count = std::min(selected.size(), book_.Count());
    for (std::size_t first = 0; first < count;) {
        if (!selected[first]) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < count && selected[last + 1]) {
            ++last;
        }
        selection.select(bookModel_->index(static_cast<int>(first)),
                         bookModel_->index(static_cast<int>(last)));
        first = last + 1;
    }
    LstCocktails->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<std::size_t> TFrmMain::SelectedIngredients() const {
    return SortedRows(LstIngredients->selectionModel(), catalogue_.Count());
}

std::vector<bool> TFrmMain::IngredientSelectionFlags() const {
    std::vector<bool> flags(catalogue_.Count(), false);
    for (const std::size_t position : SelectedIngredients()) {
        flags[position] = true;
    }
    return flags;
}

std::optional<std::size_t> TFrmMain::FocusedIngredient() const {
    if (catalogue_.Count() == 0) {
        return std::nullopt;
    }
    // Like a list box's caret: the entry last clicked or moved to, the first one before that.
    const QModelIndex current = LstIngredients->selectionModel()->currentIndex();
    if (current.isValid() && static_cast<std::size_t>(current.row()) < catalogue_.Count()) {
        return static_cast<std::size_t>(current.row());
    }
    return 0;
}

// --- Changes of the catalogue and the book ---

std::size_t TFrmMain::AddCocktailToBook(std::string name, Cocktail cocktail) {
    return bookModel_->AddCocktail(std::move(name), std::move(cocktail));
}

void TFrmMain::CocktailChanged(std::size_t index) {
    bookModel_->CocktailChanged(index);
}

std::optional<std::string> TFrmMain::AcceptTypedName(const QString& typed, std::size_t limit) {
    TypedName name = CheckTypedName(typed.toStdString(), limit);
    if (!name.error.empty()) {
        ShowMessage(QString::fromStdString(name.error));
        return std::nullopt;
    }
    return std::move(name.bytes);
}

std::vector<bool> TFrmMain::CocktailsLeftOut() const {
    return CocktailsToRate(book_, recipes_);
}

void TFrmMain::MarkNetworksUntrained() {
    RnaNotesOk = false;
    RnaGoutOk = false;
}

// --- The data files ---

void TFrmMain::Sauvegarder1Click() {
    SaveDataFiles();
}

bool TFrmMain::SaveDataFiles() {
    // A file that another program wrote since it was opened here is replaced only if the user says so;
    // otherwise nothing at all is saved, and nothing more is said.
    const auto overwrite = [](const std::string& name) {
        const QString question =
            QStringLiteral("%1 a été modifié par un autre programme depuis son ouverture. "
                           "Écraser ce fichier, ou garder l'autre version et ne rien "
                           "enregistrer ?")
                .arg(QString::fromStdString(name));
        return AskQuestion(question, {QStringLiteral("Écraser"), QStringLiteral("Ne rien enregistrer")}, 1) ==
               0;
    };
    const BookSave save = SaveBookAndSides(dataFolder_, barFolder_, recipeFolder_, catalogue_, book_, bar_,
                                           recipes_, overwrite, &familiesFolder_, &corrections_);
    const SaveResult& result = save.result;
    if (!result.problems.empty()) {
        ShowMessage(QString::fromStdString(DescribeSaveProblems(result.problems)));
    }
    if (!save.dropped.empty()) {
        ShowMessage(QString::fromStdString(DescribeDropped(save.dropped)));
    }
    if (result.Saved()) {
        savedBytes_ = DataFileBytes();
    }
    return result.Saved();
}
