// The window's controls, menus and event bindings, at the positions of the 96-dpi layout.
#include "ui/BookModels.h"
#include "ui/DlgMain.h"
#include "ui/GroupBoxStyle.h"
#include "ui/ImageList.h"
#include "ui/ListBoxRightButton.h"
#include "ui/Messages.h"
#include "ui/RowHeightDelegate.h"
#include "ui/RunInterruption.h"
#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Creates a child widget with its objectName and geometry.
template <class Widget> Widget* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    // The parent owns the new widget and deletes it, so callers keep a plain pointer. The
    // coordinates count from the parent's top-left corner: a button at 8, 48 inside a group box
    // moves along with that box.
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                        int h) {
    auto* button = Place<QPushButton>(parent, name, x, y, w, h);
    button->setText(caption);
    // Push buttons inside a dialog are auto-default and would answer the Enter key; this rules it
    // out wherever the button is placed.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* edit = Place<QLineEdit>(parent, name, x, y, w, h);
    edit->setText(text);
    return edit;
}

// A label that takes the size of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    // No layout manages these controls, so the label must be sized to its text here;
    // FitLabelBefore() repeats this once it has narrowed the font.
    label->adjustSize();
    return label;
}

// Narrows a label's font until its text ends before the given x (the control it stands beside).
void FitLabelBefore(QLabel* label, int right) {
    QFont font = label->font();
    // Tries at most six widths, 95, 90, 85, 80, 75 and 70 percent, and stops at the first that
    // fits. The test uses sizeHint(), which follows the font at once, while the label's real size
    // is only updated after the loop. Text still too wide at 70 percent stays at 70 and runs past
    // the limit.
    for (int stretch = 95; label->x() + label->sizeHint().width() > right && stretch >= 70; stretch -= 5) {
        font.setStretch(stretch);
        label->setFont(font);
    }
    label->adjustSize();
}

// A horizontal track bar from 0 to 100 with a tick every 10 drawn below it.
QSlider* MakeTrackBar(QWidget* parent, const char* name, int position, int x, int y, int w, int h) {
    auto* slider = Place<QSlider>(parent, name, x, y, w, h);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setSingleStep(1);
    slider->setPageStep(2);
    // Comes after setRange() because a slider clamps its value to the range in force, and Qt's
    // default range ends at 99.
    slider->setValue(position);
    return slider;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* group = Place<QGroupBox>(parent, name, x, y, w, h);
    group->setTitle(caption);
    // setStyle() does not take ownership, so one static style object serves all the group boxes
    // made here instead of one allocation that somebody would have to free for each box.
    static GroupBoxStyle style;
    group->setStyle(&style);
    return group;
}

QProgressBar* MakeProgressBar(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* bar = Place<QProgressBar>(parent, name, x, y, w, h);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // The classic block bar, as the platform's own progress bar drew it; it also repaints in a small
    // fraction of the time of the default rounded one, which counts while a run holds the thread and
    // the bar repaints itself as it advances.
    if (QStyle* blocks = QStyleFactory::create(QStringLiteral("Windows"))) {
        // The bar does not own a style given to it, so the style is handed to the bar's parent,
        // which deletes it. If the factory knows no such style it returns null and the bar keeps
        // the default look.
        blocks->setParent(parent);
        bar->setStyle(blocks);
    }
    return bar;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                        int h) {
    auto* box = Place<QCheckBox>(parent, name, x, y, w, h);
    box->setText(caption);
    box->setChecked(false);
    return box;
}

// A bevel: a lowered box frame drawn under the controls that follow it.
QFrame* MakeBevel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* frame = Place<QFrame>(parent, name, x, y, w, h);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The frame is decoration only: mouse events pass through it as if it were not there.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

// A report-style list: three columns, the last of zero width (hidden), whole-row selection.
QTreeWidget* MakeReportList(QWidget* parent, const char* name, const QStringList& headers, int firstWidth,
                            int x, int y, int w, int h) {
    auto* list = Place<QTreeWidget>(parent, name, x, y, w, h);
    list->setColumnCount(3);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShadow(QFrame::Plain);
    list->setMouseTracking(true);
    list->setAttribute(Qt::WA_Hover);
    QHeaderView* header = list->header();
    // The last section is the hidden one, so stretching is turned off for it and given to the
    // middle column below.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->resizeSection(0, firstWidth);
    // The middle column takes what the first leaves: in the composer's list, 265 pixels wide with
    // a first column of 210, that is about 55, less the frame and any scroll bar.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // Hiding keeps the column in every item, so a row can carry a value there that the user does
    // not see.
    list->setColumnHidden(2, true);
    return list;
}

// A pop-up menu with one item.
QMenu* MakePopup(QWidget* parent, const char* menuName, const char* itemName, const QString& caption,
                 QAction*& item) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(menuName));
    // The action goes back through the reference parameter because the caller needs both objects:
    // BindEvents() connects the action to its handler and opens the menu itself at the mouse.
    item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(itemName));
    return menu;
}

// A slot that runs a handler of the window and shows any error that escapes it.
template <class Handler> auto Guarded(TFrmMain* window, Handler handler) {
    // Window and handler are captured by value, since the slot outlives this call. The lambda
    // takes no parameters, so whatever the signal carries, such as the checked flag of clicked()
    // or the number of valueChanged(), is dropped before the handler runs.
    return [window, handler] { RunGuarded([&] { (window->*handler)(); }); };
}

} // namespace

// Creates the controls that BindEvents() later connects, so it has to run first. It relies in turn
// on ImageList1, bookModel_ and catalogueModel_ being set already, because the icon and the two
// list views use them while they are built.
void TFrmMain::BuildWindow() {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Calvora"));
    // A fixed single-border window: system menu, minimise and close buttons, no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(ImageList1->Image(ImageList::kGreenGem)));
    // MS Sans Serif 8 points at 96 dpi is 11 pixels high; narrow stand-ins where it is missing, so that
    // the captions keep to the widths of the layout.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans")});
    // 8 points at 96 dpi are 8 × 96 / 72 = 10.67 pixels, rounded to 11. A size in pixels keeps the
    // text in proportion to the fixed coordinates on screens with another dpi setting.
    font.setPixelSize(11);
    // Set before the controls exist, because MakeLabel() and FitLabelBefore() measure text
    // immediately and have to measure it in this font.
    setFont(font);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button);
    setCentralWidget(client);

    PCont = Place<QTabWidget>(client, "PCont", 8, 8, 921, 681);
    // The order of these calls is the order of the tabs, as each one appends its page with
    // addTab(); index 0 selected below is therefore the training page.
    BuildTrainingTab();
    BuildManagementTab();
    BuildGeneratorTab();
    BuildUsageTab();
    PCont->setCurrentIndex(0);

    // Starts at y 689, exactly where the tab control ends (8 + 681), so a change to the height of
    // one has to be carried over to the other.
    Label9 = Place<QLabel>(client, "Label9", 7, 689, 921, 13);
    Label9->setText(QStringLiteral("Calvora : composez, notez et inventez vos cocktails"));
    Label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    BuildMenus();
    // The window keeps the size of its client area and menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Without setTabOrder() calls the focus chain follows creation order. Button2 is thus reached
// after EdNbIt, although on screen it stands to its left (x 152 against 296).
void TFrmMain::BuildTrainingTab() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PCont->addTab(TabSheet1, QStringLiteral("Equilibrage RNA"));

    Button1 = MakeButton(TabSheet1, "Button1", QStringLiteral("Equilibrer RNA notes"), 8, 8, 137, 25);
    Chart1 = Place<QChartView>(TabSheet1, "Chart1", 8, 36, 897, 597);
    EdNbIt = MakeEdit(TabSheet1, "EdNbIt", QStringLiteral("500"), 296, 8, 57, 21);
    Button2 = MakeButton(TabSheet1, "Button2", QStringLiteral("Equilibrer RNA Gout"), 152, 8, 137, 25);
    PbEquilibrage = MakeProgressBar(TabSheet1, "PbEquilibrage", 8, 636, 897, 17);
    PbEquilibrage->setToolTip(TrainingStopHint());
    BuildErrorChart();
}

// Lays out the four working areas of the page: entering ingredients, composing a cocktail, rating
// it, and the lists of ingredients and cocktails. The two list views show models owned elsewhere
// in the window, so rows appear and vanish through the models and not through the views.
void TFrmMain::BuildManagementTab() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    // The page joins the tab widget before it gets its children, so it already inherits the
    // window's font when the labels on it are measured.
    PCont->addTab(TabSheet2, QStringLiteral("Gestion des cocktails"));

    GroupBox1 = MakeGroup(TabSheet2, "GroupBox1", QStringLiteral("Cocktails"), 488, 8, 417, 641);
    LstCocktails = Place<QListView>(GroupBox1, "LstCocktails", 8, 16, 401, 617);
    // setModel() also gives the view a new selection model, and BindEvents() connects to that one.
    // Setting another model later would leave those connections on the old selection model.
    LstCocktails->setModel(bookModel_);
    LstCocktails->setViewMode(QListView::ListMode);
    // Entries fill a column downwards and then wrap into the next one, so a long book scrolls
    // sideways.
    LstCocktails->setFlow(QListView::TopToBottom);
    LstCocktails->setWrapping(true);
    LstCocktails->setResizeMode(QListView::Adjust);
    LstCocktails->setIconSize(QSize(ImageList::kSize, ImageList::kSize));
    LstCocktails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstCocktails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column of the list as wide as its widest caption.
    LstCocktails->setUniformItemSizes(false);
    // With this policy the view shows no menu by itself but emits customContextMenuRequested,
    // which BindEvents() answers with PopupMenu3.
    LstCocktails->setContextMenuPolicy(Qt::CustomContextMenu);

    GroupBox2 = MakeGroup(TabSheet2, "GroupBox2", QStringLiteral("Gestion des ingredients"), 8, 8, 185, 81);
    EdIngredient = MakeEdit(GroupBox2, "EdIngredient", QString(), 8, 16, 169, 21);
    BtnAjouterIngredient =
        MakeButton(GroupBox2, "BtnAjouterIngredient", QStringLiteral("Valider l'ingrédient"), 8, 48, 169, 25);

    GroupBox3 = MakeGroup(TabSheet2, "GroupBox3", QStringLiteral("Création des cocktails"), 200, 8, 281, 305);
    TBarQtite = MakeTrackBar(GroupBox3, "TBarQtite", 0, 11, 15, 262, 26);
    BtnAjouterIngreAuCocktail =
        MakeButton(GroupBox3, "BtnAjouterIngreAuCocktail", QStringLiteral("Ajouter l'ingrédient au cocktail"),
                   8, 48, 233, 25);
    EdPcentage = Place<QLabel>(GroupBox3, "EdPcentage", 245, 53, 28, 13);
    // Written by hand to match TBarQtite's starting position of 0: the slider announces changes
    // only, so nothing would fill the label before it is first moved.
    EdPcentage->setText(QStringLiteral("0%"));
    EdPcentage->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LstIngredientsCocktail =
        MakeReportList(GroupBox3, "LstIngredientsCocktail",
                       {QStringLiteral("Ingredients"), QStringLiteral("Qtite"), QStringLiteral("Id")}, 210, 8,
                       112, 265, 153);
    LstIngredientsCocktail->setContextMenuPolicy(Qt::CustomContextMenu);
    EdTitreCocktail = MakeEdit(GroupBox3, "EdTitreCocktail", QString(), 8, 80, 265, 21);
    AjouterCocktail =
        MakeButton(GroupBox3, "AjouterCocktail", QStringLiteral("Valider le cocktail "), 8, 272, 217, 25);
    BtnRaz = MakeButton(GroupBox3, "BtnRaz", QStringLiteral("Raz"), 232, 272, 41, 25);

    GroupBox4 = MakeGroup(TabSheet2, "GroupBox4", QStringLiteral("Ingrédients"), 8, 88, 185, 561);
    LstIngredients = Place<QListView>(GroupBox4, "LstIngredients", 8, 16, 169, 537);
    LstIngredients->setModel(catalogueModel_);
    // A view does not own its delegate, so the list is passed as its parent to have it deleted
    // along with the list.
    LstIngredients->setItemDelegate(new RowHeightDelegate(13, LstIngredients));
    // The view measures one row and takes that size for the rest, which keeps a large catalogue
    // quick to lay out but requires rows of equal size. LstCocktails turns the same option off
    // because its captions differ in width.
    LstIngredients->setUniformItemSizes(true);
    LstIngredients->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstIngredients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstIngredients->setContextMenuPolicy(Qt::CustomContextMenu);
    // A list box: its right button opens the pop-up menu over the selection and selects nothing.
    LstIngredients->viewport()->installEventFilter(new ListBoxRightButton(LstIngredients));

    GroupBox5 =
        MakeGroup(TabSheet2, "GroupBox5", QStringLiteral("Notation des cocktails"), 200, 320, 281, 329);
    Label1 = MakeLabel(GroupBox5, "Label1", QStringLiteral("Note globale"), 8, 16);
    TbNote = MakeTrackBar(GroupBox5, "TbNote", 1, 8, 32, 265, 33);
    Label7 = MakeLabel(GroupBox5, "Label7", QStringLiteral("Beauté"), 8, 66);
    TbBeaute = MakeTrackBar(GroupBox5, "TbBeaute", 50, 8, 80, 265, 33);
    Label6 = MakeLabel(GroupBox5, "Label6", QStringLiteral("Arome"), 8, 110);
    TbArome = MakeTrackBar(GroupBox5, "TbArome", 50, 8, 125, 265, 33);
    Label5 = MakeLabel(GroupBox5, "Label5", QStringLiteral("Fraicheur"), 8, 156);
    TbFraicheur = MakeTrackBar(GroupBox5, "TbFraicheur", 50, 8, 169, 265, 33);
    Label2 = MakeLabel(GroupBox5, "Label2", QStringLiteral("Douceur"), 8, 200);
    TbDouceur = MakeTrackBar(GroupBox5, "TbDouceur", 50, 8, 214, 265, 33);
    Label4 = MakeLabel(GroupBox5, "Label4", QStringLiteral("Longueur"), 8, 244);
    TbLongueur = MakeTrackBar(GroupBox5, "TbLongueur", 50, 8, 257, 265, 33);
    BtnNoteCocktail =
        MakeButton(GroupBox5, "BtnNoteCocktail", QStringLiteral("Valider la note"), 8, 294, 265, 25);
    // The rating group keeps its own tab order.
    setTabOrder(TbNote, TbBeaute);
    // Each call puts its second widget right after its first, so the pairs form a chain and must
    // stay in this sequence. Tab goes from Arome to Longueur, Douceur and then Fraicheur, the
    // reverse of how those three are stacked on screen.
    setTabOrder(TbBeaute, TbArome);
    setTabOrder(TbArome, TbLongueur);
    setTabOrder(TbLongueur, TbDouceur);
    setTabOrder(TbDouceur, TbFraicheur);
    setTabOrder(TbFraicheur, BtnNoteCocktail);
}

// Places the wishes on the left, the generated cocktail with its two charts on the right, and
// below the wishes the box that adds the result to the list. GroupBox6 is created in an order that
// suits its drawing, so its focus order is set separately afterwards.
void TFrmMain::BuildGeneratorTab() {
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PCont->addTab(TabSheet3, QStringLiteral("Génération magique de cocktails"));

    GroupBox6 =
        MakeGroup(TabSheet3, "GroupBox6", QStringLiteral("Paramètre du cocktail désiré"), 8, 8, 209, 425);
    Label14 = MakeLabel(GroupBox6, "Label14", QStringLiteral("Nombre d'essais :"), 8, 16);
    EdNbCombinaisons = MakeEdit(GroupBox6, "EdNbCombinaisons", QStringLiteral("2000"), 93, 14, 41, 21);
    // The edit box starts at x 93, so the label has to end by 92; as it starts at 8, its text may
    // take 84 pixels before the font is narrowed.
    FitLabelBefore(Label14, EdNbCombinaisons->x() - 1);
    Label15 = MakeLabel(GroupBox6, "Label15", QStringLiteral("Nombre d'ingrédients :"), 8, 40);
    EdNbIngredients = MakeEdit(GroupBox6, "EdNbIngredients", QStringLiteral("3"), 114, 39, 25, 21);
    FitLabelBefore(Label15, EdNbIngredients->x() - 1);
    BtnGenererCocktail =
        MakeButton(GroupBox6, "BtnGenererCocktail", QStringLiteral("Générer un cocktail"), 8, 74, 193, 31);
    // Siblings created later are drawn on top, so each bevel has to be created before the label,
    // check boxes and sliders that stand inside it.
    Bevel1 = MakeBevel(GroupBox6, "Bevel1", 0, 117, 207, 50);
    Label8 = MakeLabel(GroupBox6, "Label8", QStringLiteral("Note globale"), 8, 120);
    TbNoteVoulue = MakeTrackBar(GroupBox6, "TbNoteVoulue", 50, 8, 136, 193, 26);
    Bevel2 = MakeBevel(GroupBox6, "Bevel2", 0, 172, 209, 254);
    ChkBeaute = MakeCheckBox(GroupBox6, "ChkBeaute", QStringLiteral("Beauté"), 8, 176, 97, 17);
    TbBeauteVoulue = MakeTrackBar(GroupBox6, "TbBeauteVoulue", 50, 8, 192, 193, 33);
    ChkArome = MakeCheckBox(GroupBox6, "ChkArome", QStringLiteral("Arome"), 8, 224, 97, 17);
    TbAromeVoulu = MakeTrackBar(GroupBox6, "TbAromeVoulu", 50, 8, 240, 193, 33);
    ChkFraicheur = MakeCheckBox(GroupBox6, "ChkFraicheur", QStringLiteral("Fraicheur"), 8, 272, 97, 17);
    TbFraicheurVoulue = MakeTrackBar(GroupBox6, "TbFraicheurVoulue", 50, 8, 288, 193, 33);
    ChkDouceur = MakeCheckBox(GroupBox6, "ChkDouceur", QStringLiteral("Douceur"), 8, 320, 97, 17);
    TbDouceurVoulue = MakeTrackBar(GroupBox6, "TbDouceurVoulue", 50, 8, 336, 193, 33);
    ChkLongueur = MakeCheckBox(GroupBox6, "ChkLongueur", QStringLiteral("Longueur"), 8, 368, 97, 17);
    TbLongueurVoulue = MakeTrackBar(GroupBox6, "TbLongueurVoulue", 50, 8, 382, 193, 33);
    // The wanted-cocktail group keeps its own tab order.
    const std::vector<QWidget*> order = {
        TbNoteVoulue,      TbBeauteVoulue,  TbAromeVoulu,       TbLongueurVoulue, TbDouceurVoulue,
        EdNbCombinaisons,  EdNbIngredients, BtnGenererCocktail, ChkBeaute,        ChkArome,
        TbFraicheurVoulue, ChkFraicheur,    ChkDouceur,         ChkLongueur};
    // Links each widget to its successor: 14 widgets give 13 pairs. Comparing i + 1 with the size,
    // instead of i with size - 1, avoids the unsigned wrap-around an empty list would cause.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    PbGenerationCock = MakeProgressBar(TabSheet3, "PbGenerationCock", 8, 626, 897, 17);
    PbGenerationCock->setToolTip(GenerationStopHint());
    GroupBox7 = MakeGroup(TabSheet3, "GroupBox7",
                          QStringLiteral("Cocktail généré (note ok + meilleur params)"), 224, 8, 681, 609);
    // Same kind of list as the composer's, with its hidden third column headed "Index" where the
    // other has "Id"; code that moves rows between the two must not mix up these columns.
    LstGeneratedCocktail =
        MakeReportList(GroupBox7, "LstGeneratedCocktail",
                       {QStringLiteral("Ingredient"), QStringLiteral("Qtite"), QStringLiteral("Index")}, 180,
                       8, 24, 217, 297);
    Chart2 = Place<QChartView>(GroupBox7, "Chart2", 9, 328, 664, 273);
    Chart3 = Place<QChartView>(GroupBox7, "Chart3", 232, 24, 441, 297);
    BuildGeneratorCharts();

    GroupBox8 =
        MakeGroup(TabSheet3, "GroupBox8", QStringLiteral("Sauvegarde du cocktail généré"), 8, 440, 209, 81);
    EdTitreCocktailGenere = MakeEdit(GroupBox8, "EdTitreCocktailGenere", QString(), 8, 20, 193, 21);
    BtnValiderCocktail = MakeButton(GroupBox8, "BtnValiderCocktail",
                                    QStringLiteral("Ajouter le cocktail a la liste"), 8, 48, 193, 25);
}

void TFrmMain::BuildUsageTab() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PCont->addTab(TabSheet4, QStringLiteral("Ingredients"));

    // The negative origin pushes the chart's top and left edges outside the page, where they are
    // clipped, so the plot fills the tab without a visible border there.
    ChFreqIngre = Place<QChartView>(TabSheet4, "ChFreqIngre", -3, -3, 919, 662);
    BtnMajFreqIngre =
        MakeButton(TabSheet4, "BtnMajFreqIngre", QStringLiteral("Maj Ingredients"), 5, 5, 89, 25);
    // The button lies over the chart's corner and both are children of the page, so it has to be
    // on top to be seen and clicked.
    BtnMajFreqIngre->raise();
    BuildUsageChart();
}

// Builds the menu bar and the three pop-up menus but attaches no behaviour; a new action does
// nothing until BindEvents() connects it.
void TFrmMain::BuildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Fichier1 = MainMenu1->addMenu(QStringLiteral("Fichier"));
    Fichier1->setObjectName(QStringLiteral("Fichier1"));
    Sauvegarder1 = Fichier1->addAction(QStringLiteral("Sauvegarder"));
    Sauvegarder1->setObjectName(QStringLiteral("Sauvegarder1"));
    Importer1 = Fichier1->addAction(QStringLiteral("Importer…"));
    Importer1->setObjectName(QStringLiteral("Importer1"));
    Exporter1 = Fichier1->addAction(QStringLiteral("Exporter…"));
    Exporter1->setObjectName(QStringLiteral("Exporter1"));
    // The entry in the menu bar is a QAction separate from the QMenu it opens. Both get the same
    // name, so a lookup by name finds either, depending on the type asked for.
    Fichier1->menuAction()->setObjectName(QStringLiteral("Fichier1"));
    // The tools beside the four tabs, each in a window of its own that does not block the main one.
    Outils1 = MainMenu1->addMenu(QStringLiteral("Outils"));
    Outils1->setObjectName(QStringLiteral("Outils1"));
    Outils1->menuAction()->setObjectName(QStringLiteral("Outils1"));
    MonBar1 = Outils1->addAction(QStringLiteral("Mon bar…"));
    MonBar1->setObjectName(QStringLiteral("MonBar1"));
    QualiteReseaux1 = Outils1->addAction(QStringLiteral("Qualité des réseaux…"));
    QualiteReseaux1->setObjectName(QStringLiteral("QualiteReseaux1"));
    Familles1 = Outils1->addAction(QStringLiteral("Ingrédients et familles…"));
    Familles1->setObjectName(QStringLiteral("Familles1"));
    Doublons1 = Outils1->addAction(QStringLiteral("Fusionner des doublons…"));
    Doublons1->setObjectName(QStringLiteral("Doublons1"));
    FicheCocktail1 = Outils1->addAction(QStringLiteral("Fiche du cocktail…"));
    FicheCocktail1->setObjectName(QStringLiteral("FicheCocktail1"));
    Chercher1 = Outils1->addAction(QStringLiteral("Chercher…"));
    Chercher1->setObjectName(QStringLiteral("Chercher1"));
    Soiree1 = Outils1->addAction(QStringLiteral("Soirée…"));
    Soiree1->setObjectName(QStringLiteral("Soiree1"));
    Outils1->addSeparator();
    PlusieursProcesseurs1 = Outils1->addAction(QStringLiteral("Apprentissage sur plusieurs processeurs"));
    PlusieursProcesseurs1->setObjectName(QStringLiteral("PlusieursProcesseurs1"));
    // This entry is a setting and not a command: choosing it flips its check mark, and
    // BindEvents() connects no handler to it.
    PlusieursProcesseurs1->setCheckable(true);
    PlusieursProcesseurs1->setToolTip(
        QStringLiteral("Les grands catalogues apprennent plus vite en partageant chaque pas entre plusieurs "
                       "processeurs ; les réseaux obtenus sont les mêmes."));

    // The three pop-up menus show the same caption, so the object names tell their actions apart:
    // Supprimer1 belongs to the ingredient list, BtnSupprimerDuCockt to the cocktail being
    // composed and BtnSupprimerCocktail to the book.
    PopupMenu1 = MakePopup(this, "PopupMenu1", "Supprimer1", QStringLiteral("Supprimer"), Supprimer1);
    PopupMenu2 = MakePopup(this, "PopupMenu2", "BtnSupprimerDuCockt", QStringLiteral("Supprimer"),
                           BtnSupprimerDuCockt);
    PopupMenu3 = MakePopup(this, "PopupMenu3", "BtnSupprimerCocktail", QStringLiteral("Supprimer"),
                           BtnSupprimerCocktail);
}

// Runs once, after BuildWindow(): the pointers and selection models used here must exist, and a
// second run would connect the handlers twice. Buttons and menu entries go through Guarded(),
// while the selection and model signals call their slots directly.
void TFrmMain::BindEvents() {
    // Each handler runs guarded: an error it raises is shown where it stops, before it could unwind
    // through Qt's event delivery, which is not exception safe (it leaked the event being delivered).
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TFrmMain::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Guarded(this, &TFrmMain::Button2Click));
    connect(BtnAjouterIngredient, &QPushButton::clicked, this,
            Guarded(this, &TFrmMain::BtnAjouterIngredientClick));
    // valueChanged is emitted when code moves the slider as well as when the user does, so setting
    // TBarQtite from a handler runs TBarQtiteChange too.
    connect(TBarQtite, &QSlider::valueChanged, this, Guarded(this, &TFrmMain::TBarQtiteChange));
    connect(BtnAjouterIngreAuCocktail, &QPushButton::clicked, this,
            Guarded(this, &TFrmMain::BtnAjouterIngreAuCocktailClick));
    connect(AjouterCocktail, &QPushButton::clicked, this, Guarded(this, &TFrmMain::AjouterCocktailClick));
    connect(BtnRaz, &QPushButton::clicked, this, Guarded(this, &TFrmMain::BtnRazClick));
    connect(BtnNoteCocktail, &QPushButton::clicked, this, Guarded(this, &TFrmMain::BtnNoteCocktailClick));
    connect(BtnGenererCocktail, &QPushButton::clicked, this,
            Guarded(this, &TFrmMain::BtnGenererCocktailClick));
    connect(BtnValiderCocktail, &QPushButton::clicked, this,
            Guarded(this, &TFrmMain::BtnValiderCocktailClick));
    connect(BtnMajFreqIngre, &QPushButton::clicked, this, Guarded(this, &TFrmMain::BtnMajFreqIngreClick));
    connect(Supprimer1, &QAction::triggered, this, Guarded(this, &TFrmMain::Supprimer1Click));
    connect(MonBar1, &QAction::triggered, this, Guarded(this, &TFrmMain::MonBar1Click));
    connect(Familles1, &QAction::triggered, this, Guarded(this, &TFrmMain::Familles1Click));
    connect(Doublons1, &QAction::triggered, this, Guarded(this, &TFrmMain::Doublons1Click));
    connect(BtnSupprimerDuCockt, &QAction::triggered, this,
            Guarded(this, &TFrmMain::BtnSupprimerDuCocktClick));
    connect(BtnSupprimerCocktail, &QAction::triggered, this,
            Guarded(this, &TFrmMain::BtnSupprimerCocktailClick));
    connect(Sauvegarder1, &QAction::triggered, this, Guarded(this, &TFrmMain::Sauvegarder1Click));
    connect(Importer1, &QAction::triggered, this, Guarded(this, &TFrmMain::Importer1Click));
    connect(Exporter1, &QAction::triggered, this, Guarded(this, &TFrmMain::Exporter1Click));
    connect(QualiteReseaux1, &QAction::triggered, this, Guarded(this, &TFrmMain::QualiteReseaux1Click));
    connect(FicheCocktail1, &QAction::triggered, this, Guarded(this, &TFrmMain::FicheCocktail1Click));
    connect(Chercher1, &QAction::triggered, this, Guarded(this, &TFrmMain::Chercher1Click));
    connect(Soiree1, &QAction::triggered, this, Guarded(this, &TFrmMain::Soiree1Click));

    // Every change of the catalogue's selection, including entries leaving it with their rows.
    connect(LstIngredients->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmMain::LstIngredientsClick);
    // One deletion can reach this slot twice, through the selection and through the removed rows,
    // so the slot has to cope with being repeated.
    connect(catalogueModel_, &QAbstractItemModel::rowsRemoved, this, &TFrmMain::LstIngredientsClick);

    // Every change of a book entry's selection, focus, text or icon, and entries coming and going.
    QItemSelectionModel* book = LstCocktails->selectionModel();
    // Signals with different arguments share this slot, which works because a Qt slot may take
    // fewer arguments than the signal sends. modelReset() sends none, so the slot cannot take any
    // either.
    connect(book, &QItemSelectionModel::selectionChanged, this, &TFrmMain::LstCocktailsChange);
    connect(book, &QItemSelectionModel::currentChanged, this, &TFrmMain::LstCocktailsChange);
    connect(bookModel_, &QAbstractItemModel::dataChanged, this, &TFrmMain::LstCocktailsChange);
    connect(bookModel_, &QAbstractItemModel::rowsInserted, this, &TFrmMain::LstCocktailsChange);
    connect(bookModel_, &QAbstractItemModel::rowsRemoved, this, &TFrmMain::LstCocktailsChange);
    // Needed besides selectionChanged, because a selection model clears itself on a model reset
    // without emitting a signal.
    connect(bookModel_, &QAbstractItemModel::modelReset, this, &TFrmMain::LstCocktailsChange);
    // Mouse clicks and double clicks anywhere in the book, seen after the list has handled them.
    bookViewport_ = LstCocktails->viewport();
    // In a scrolling view the viewport receives the mouse events and not the list itself, so the
    // filter has to sit there.
    bookViewport_->installEventFilter(this);

    // The pop-up menus open where the mouse was pressed.
    connect(LstIngredients, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(LstIngredients->viewport()->mapToGlobal(at)); });
    // For scrolling views the reported point is relative to the viewport. Mapping it from the list
    // itself would put the menu too high by the height of the column header.
    connect(LstIngredientsCocktail, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu2->exec(LstIngredientsCocktail->viewport()->mapToGlobal(at));
    });
    // exec() returns only when the menu is closed; the chosen action emits triggered, which leads
    // to the guarded handler connected above.
    connect(LstCocktails, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->exec(LstCocktails->viewport()->mapToGlobal(at)); });
}
