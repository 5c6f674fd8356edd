/*
 * Shows one cocktail's recipe card, found by name, and edits its recipe entry. The constructor
 * fills the controls from the entry, tries to train a predictor, then connects the signals and
 * draws the card. After that, a change of servings or unit leads to Refresh, and an edit of the
 * entry to StoreEntry, which writes it back to the window's recipes. Refresh, printing and copying
 * each ask Card for a new card, so they follow the current controls and data. The lookup key name_
 * stays in Windows-1252 and is converted for display.
 */
#include "ui/RecipeCardDialog.h"

#include "book/Windows1252.h"
#include "learning/FrenchNumber.h"
#include "learning/Predictor.h"
#include "learning/TrainingSet.h"
#include "recipes/Measure.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include "ui/PrintPage.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<bool(QPrinter&)> RecipeCardDialog::PrintSeam;

namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Rounds rather than truncates: the float nearest to 0.64 is slightly below it, so times 100 it
// gives 63.99…, which a plain cast would show as 63.
QString Percent(float rating) {
    return QString::number(static_cast<int>(std::lround(static_cast<double>(rating) * 100)));
}

// "Note 64 · beauté 50 · arôme 50 · fraîcheur 50 · douceur 50 · longueur 50".
QString RatingsText(float note, const std::array<float, kTasteCriteria>& tastes) {
    // These names follow the order of the taste array, the same that Refresh uses to build its own
    // from Beaute to Longueur; changing one order alone would label the scores wrongly.
    static const char* const names[kTasteCriteria] = {"beauté", "arôme", "fraîcheur", "douceur", "longueur"};
    QString text = QStringLiteral("note %1").arg(Percent(note));
    for (std::size_t k = 0; k < kTasteCriteria; ++k) text += QStringLiteral(" · %1 %2").arg(QString::fromUtf8(names[k]), Percent(tastes[k]));
    return text;
}

QString Escaped(const std::string& text) {
    return Utf8(text).toHtmlEscaped();
}

} // namespace

// The local static is shared by the cards and lasts as long as the program, so a card opens in the
// unit last chosen in any card, and in ml the first time.
CardUnit& RecipeCardDialog::RememberedUnit() {
    static CardUnit unit = CardUnit::Ml;
    return unit;
}

RecipeCardDialog::RecipeCardDialog(TFrmMain& window, std::string name, QWidget* parent)
    : QDialog(parent), window_(window), name_(std::move(name)) {
    setObjectName(QStringLiteral("FrmFiche"));
    setWindowTitle(QStringLiteral("Fiche de %1").arg(Utf8(Windows1252ToUtf8(name_))));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LblNom = new QLabel(Utf8(Windows1252ToUtf8(name_)), this);
    LblNom->setObjectName(QStringLiteral("LblNom"));
    QFont big = LblNom->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    LblNom->setFont(big);
    ChkFavori = new QCheckBox(QStringLiteral("★ Favori"), this);
    ChkFavori->setObjectName(QStringLiteral("ChkFavori"));
    top->addWidget(LblNom, 1);
    top->addWidget(ChkFavori);
    layout->addLayout(top);

    auto* servings = new QHBoxLayout;
    SpinVerres = new QSpinBox(this);
    SpinVerres->setObjectName(QStringLiteral("SpinVerres"));
    // A new spin box holds 0; the range lifts that to 1, so the card opens for one glass.
    SpinVerres->setRange(1, kMostServings);
    SpinVerres->setSuffix(QStringLiteral(" verre(s)"));
    CmbUnite = new QComboBox(this);
    CmbUnite->setObjectName(QStringLiteral("CmbUnite"));
    // The index is cast to and from CardUnit, so these items must keep the order of its
    // enumerators.
    CmbUnite->addItems({QStringLiteral("ml"), QStringLiteral("cl"), QStringLiteral("oz")});
    CmbUnite->setCurrentIndex(static_cast<int>(RememberedUnit()));
    servings->addWidget(new QLabel(QStringLiteral("Pour"), this));
    servings->addWidget(SpinVerres);
    servings->addWidget(new QLabel(QStringLiteral("en"), this));
    servings->addWidget(CmbUnite);
    servings->addStretch(1);
    layout->addLayout(servings);

    LstLignes = new QTreeWidget(this);
    LstLignes->setObjectName(QStringLiteral("LstLignes"));
    LstLignes->setHeaderLabels({QStringLiteral("Quantité"), QStringLiteral("Ingrédient")});
    LstLignes->setRootIsDecorated(false);
    LstLignes->header()->setStretchLastSection(true);
    LstLignes->setColumnWidth(0, 150);
    layout->addWidget(LstLignes, 1);
    LblDegre = new QLabel(this);
    LblDegre->setObjectName(QStringLiteral("LblDegre"));
    layout->addWidget(LblDegre);

    auto* form = new QFormLayout;
    CmbMethode = new QComboBox(this);
    CmbMethode->setObjectName(QStringLiteral("CmbMethode"));
    // The extra first item stands for no method, which shifts the others by one: the method of
    // value 2 sits at index 3. StoreEntry takes the 1 off again.
    CmbMethode->addItem(QStringLiteral("(non précisée)"));
    for (const std::string_view method : kMethodFrench) CmbMethode->addItem(Utf8(std::string(method)));
    EdVerre = new QLineEdit(this);
    EdVerre->setObjectName(QStringLiteral("EdVerre"));
    EdDecoration = new QLineEdit(this);
    EdDecoration->setObjectName(QStringLiteral("EdDecoration"));
    EdEtiquettes = new QLineEdit(this);
    EdEtiquettes->setObjectName(QStringLiteral("EdEtiquettes"));
    EdEtiquettes->setPlaceholderText(QStringLiteral("séparées par des virgules"));
    EdNotes = new QPlainTextEdit(this);
    EdNotes->setObjectName(QStringLiteral("EdNotes"));
    EdNotes->setMaximumHeight(70);
    form->addRow(QStringLiteral("Méthode"), CmbMethode);
    form->addRow(QStringLiteral("Verre"), EdVerre);
    form->addRow(QStringLiteral("Décoration"), EdDecoration);
    form->addRow(QStringLiteral("Étiquettes"), EdEtiquettes);
    form->addRow(QStringLiteral("Notes"), EdNotes);
    layout->addLayout(form);
    LblNotes = new QLabel(this);
    LblNotes->setObjectName(QStringLiteral("LblNotes"));
    LblNotes->setWordWrap(true);
    layout->addWidget(LblNotes);

    auto* buttons = new QHBoxLayout;
    BtnImprimer = new QPushButton(QStringLiteral("Imprimer…"), this);
    BtnImprimer->setObjectName(QStringLiteral("BtnImprimer"));
    BtnCopier = new QPushButton(QStringLiteral("Copier"), this);
    BtnCopier->setObjectName(QStringLiteral("BtnCopier"));
    buttons->addStretch(1);
    buttons->addWidget(BtnImprimer);
    buttons->addWidget(BtnCopier);
    layout->addLayout(buttons);
    resize(460, 560);

    // The entry as recettes.json holds it.
    loading_ = true;
    const RecipeNote note = window_.Recipes().Of(name_);
    ChkFavori->setChecked(note.favourite);
    CmbMethode->setCurrentIndex(note.method ? static_cast<int>(*note.method) + 1 : 0);
    EdVerre->setText(Utf8(note.glass));
    EdDecoration->setText(Utf8(note.garnish));
    EdEtiquettes->setText(Utf8(std::string()));
    QStringList tags;
    for (const std::string& tag : note.tags) tags << Utf8(tag);
    EdEtiquettes->setText(tags.join(QStringLiteral(", ")));
    EdNotes->setPlainText(Utf8(note.notes));
    loading_ = false;

    // The predictor learns the rated cocktails once, when the card opens.
    try {
        // Training is given the rated mixes and the marks of those to leave out. When
        // RefusePrediction turns the learned count down, scorer_ stays null and the card is made
        // without a predictor.
        const CatalogueFacts facts = window_.Facts();
        const std::vector<RatedMix> mixes = RatedMixes(window_.Catalogue(), window_.Book());
        const std::vector<bool> leftOut = window_.CocktailsLeftOut();
        if (!RefusePrediction(LearnedCount(mixes.size(), leftOut))) {
            scorer_ = std::make_unique<Predictor>(Predictor::Train(mixes, facts, leftOut));
        }
    } catch (const std::exception&) {
        // A failed training costs the prediction alone; the card still opens.
        scorer_.reset();
    }

    // Connected only now, so that filling the controls above neither stores the entry nor redraws
    // the card.
    connect(SpinVerres, &QSpinBox::valueChanged, this, &RecipeCardDialog::Refresh);
    connect(CmbUnite, &QComboBox::currentIndexChanged, this, [this](int index) {
        RememberedUnit() = static_cast<CardUnit>(index);
        Refresh();
    });
    connect(ChkFavori, &QCheckBox::toggled, this, &RecipeCardDialog::StoreEntry);
    connect(CmbMethode, &QComboBox::currentIndexChanged, this, &RecipeCardDialog::StoreEntry);
    connect(EdVerre, &QLineEdit::textEdited, this, &RecipeCardDialog::StoreEntry);
    connect(EdDecoration, &QLineEdit::textEdited, this, &RecipeCardDialog::StoreEntry);
    connect(EdEtiquettes, &QLineEdit::textEdited, this, &RecipeCardDialog::StoreEntry);
    connect(EdNotes, &QPlainTextEdit::textChanged, this, &RecipeCardDialog::StoreEntry);
    connect(BtnImprimer, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnImprimerClick(); }); });
    connect(BtnCopier, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCopierClick(); }); });
    Refresh();
}

// Defined where Predictor is a complete type, which deleting the one held by scorer_ requires.
RecipeCardDialog::~RecipeCardDialog() = default;

// Searches the book anew at each call instead of keeping a position, since the card is not modal
// and the book can change while it is open. Gives the first cocktail of that name, or nothing when
// the name is not there.
std::optional<std::size_t> RecipeCardDialog::Index() const {
    const CocktailBook& book = window_.Book();
    for (std::size_t i = 0; i < book.Count(); ++i)
        if (book.NameAt(i) == name_) return i;
    return std::nullopt;
}

// Gathers what MakeCard needs: the cocktail from the book, the stored entry, and the servings and
// unit now shown. A name that the book lacks gets an empty Cocktail, so a card is still made.
RecipeCard RecipeCardDialog::Card() const {
    const std::optional<std::size_t> index = Index();
    const RecipeNote note = window_.Recipes().Of(name_);
    const Cocktail cocktail = index ? window_.Book().At(*index) : Cocktail{};
    const CatalogueFacts facts = window_.Facts();
    return MakeCard(name_, cocktail, note, window_.Catalogue(), facts, SpinVerres->value(),
                    static_cast<CardUnit>(CmbUnite->currentIndex()), scorer_.get());
}

void RecipeCardDialog::Refresh() {
    const RecipeCard card = Card();
    LstLignes->clear();
    for (const CardLine& line : card.lines) {
        auto* row = new QTreeWidgetItem(LstLignes);
        // The line's text must end with its ingredient: the amount is what precedes it. For "45 ml
        // gin" with the ingredient "gin", 9 - 3 keeps 6 bytes, "45 ml ", whose closing space
        // trimmed() drops.
        const std::string amount = line.text.substr(0, line.text.size() - line.ingredient.size());
        if (line.topUp) {
            row->setText(0, QStringLiteral("compléter"));
            // Cuts the fixed opening words by their byte length, in which é counts for two, as in
            // the UTF-8 text. The text must start with these words; substr throws when it is
            // shorter.
            row->setText(1, Utf8(line.text.substr(std::string("compléter avec ").size())));
        } else {
            row->setText(0, Utf8(amount).trimmed());
            row->setText(1, Utf8(line.ingredient));
        }
    }
    // standardDrinks is read on the strength of abv alone, so it must be set whenever abv is.
    if (card.abv) {
        LblDegre->setText(QStringLiteral("%1 % vol · %2 verre(s) standard de 10 g d'alcool")
                              .arg(Utf8(FrenchDecimal(*card.abv, 1)), Utf8(FrenchDecimal(*card.standardDrinks, 1))));
    } else {
        LblDegre->setText(QStringLiteral("Degré inconnu (un ingrédient n'est pas connu)"));
    }
    const std::array<float, kTasteCriteria> rated = {card.rated.Beaute, card.rated.Arome, card.rated.Fraicheur,
                                                    card.rated.Douceur, card.rated.Longueur};
    QString notes = window_.Recipes().ToRate(name_) ? QStringLiteral("Notée : « à noter » (pas encore notée)")
                                                    : QStringLiteral("Notée : ") + RatingsText(card.rated.Note, rated);
    notes += QStringLiteral("\nPrédite : ");
    notes += card.predicted ? RatingsText(card.predicted->rating, card.predicted->taste)
                            : QStringLiteral("pas de prédiction (trop peu de cocktails notés)");
    LblNotes->setText(notes);
}

// Starts from the stored entry and overwrites just the fields that have a control, so anything
// else in the entry survives. It runs at each keystroke in a text field, so a card printed or
// copied right after an edit already has it.
void RecipeCardDialog::StoreEntry() {
    if (loading_) return;
    RecipeNote note = window_.Recipes().Of(name_);
    note.favourite = ChkFavori->isChecked();
    note.method = CmbMethode->currentIndex() > 0 ? std::optional<Method>(static_cast<Method>(CmbMethode->currentIndex() - 1))
                                                 : std::nullopt;
    note.glass = EdVerre->text().trimmed().toStdString();
    note.garnish = EdDecoration->text().trimmed().toStdString();
    note.notes = EdNotes->toPlainText().toStdString();
    note.tags.clear();
    // Blank tags are dropped in two ways: "sec, , été," splits into "sec", " " and " été", the
    // flag removing the part after the last comma and the trimmed test the blank one, which leaves
    // two tags.
    for (const QString& tag : EdEtiquettes->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!tag.trimmed().isEmpty()) note.tags.push_back(tag.trimmed().toStdString());
    }
    window_.Recipes().Set(name_, note);
}

// Leaves out the fields that are empty, and the strength when abv is unknown. Texts from the card
// go through Escaped, so a "<" or "&" in them prints as typed. Sizes are in points, the unit
// PrintOnOnePage lays out in.
QString RecipeCardDialog::CardHtml() const {
    const RecipeCard card = Card();
    QString html = QStringLiteral("<h1 style='font-size:26pt'>%1</h1>").arg(Escaped(card.name));
    // totalMl is in millilitres whatever the unit, and FormatAmount is given the amount in the
    // unit shown: 120 ml becomes 12 for Cl, and 120 / kMlPerOunce for Oz.
    html += QStringLiteral("<p style='font-size:13pt'>%1 · %2</p>")
                .arg(card.servings == 1 ? QStringLiteral("1 verre") : QStringLiteral("%1 verres").arg(card.servings),
                     Escaped(FormatAmount(card.totalMl / (card.unit == CardUnit::Cl ? 10 : card.unit == CardUnit::Oz ? kMlPerOunce : 1), card.unit)));
    html += QStringLiteral("<table cellpadding='6' style='font-size:18pt'>");
    for (const CardLine& line : card.lines) {
        const std::string amount = line.topUp ? std::string("compléter")
                                              : line.text.substr(0, line.text.size() - line.ingredient.size());
        const std::string what = line.topUp ? line.text.substr(std::string("compléter avec ").size()) : line.ingredient;
        html += QStringLiteral("<tr><td align='right'><b>%1</b></td><td>%2</td></tr>").arg(Escaped(amount), Escaped(what));
    }
    html += QStringLiteral("</table><p style='font-size:14pt'>");
    if (!card.method.empty()) html += QStringLiteral("<b>Méthode :</b> %1<br>").arg(Escaped(card.method));
    if (!card.glass.empty()) html += QStringLiteral("<b>Verre :</b> %1<br>").arg(Escaped(card.glass));
    if (!card.garnish.empty()) html += QStringLiteral("<b>Décoration :</b> %1<br>").arg(Escaped(card.garnish));
    if (card.abv) {
        html += QStringLiteral("<b>Degré :</b> %1 % vol, %2 verre(s) standard")
                    .arg(Utf8(FrenchDecimal(*card.abv, 1)), Utf8(FrenchDecimal(*card.standardDrinks, 1)));
    }
    html += QStringLiteral("</p>");
    // Escaping comes before the line breaks are replaced; the other way round, the break tags
    // would be printed as text.
    if (!card.notes.empty()) html += QStringLiteral("<p style='font-size:13pt'>%1</p>").arg(Escaped(card.notes).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    return html;
}

void RecipeCardDialog::PrintOn(QPrinter& printer) const {
    PrintOnOnePage(printer, CardHtml());
}

void RecipeCardDialog::BtnImprimerClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setDocName(Utf8(Windows1252ToUtf8(name_)));
    bool accepted = false;
    if (PrintSeam) {
        accepted = PrintSeam(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Imprimer la fiche"));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) PrintOn(printer);
}

void RecipeCardDialog::BtnCopierClick() {
    // The card is built at the click, so the text has the servings and the unit now chosen.
    QApplication::clipboard()->setText(Utf8(CardText(Card())));
}
