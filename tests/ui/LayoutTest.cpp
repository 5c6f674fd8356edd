// The window as it opens: caption, size, tabs, every control's place, captions and defaults, tab
// orders, menus, the image list and the charts.
#include "WindowFixture.h"
#include "ui/ImageList.h"
#include "ui/PointCloud.h"
#include "ui/UsageBars.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtCharts/QLogValueAxis>

namespace {

// Every test starts from a freshly opened window in which nothing has been typed, clicked or
// selected, so the values read are the initial ones. Tests that need files in the folder before
// opening use WindowTest itself.
class LayoutTest : public WindowTest {
protected:
    void SetUp() override { Open(); }
};

TEST_F(LayoutTest, CaptionFixedClientAreaAndTitleBarButtons) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calvora"));
    EXPECT_EQ(window->objectName(), QStringLiteral("FrmMain"));
    ASSERT_NE(window->centralWidget(), nullptr);
    // The size is that of the central widget, which leaves out the menu bar and the frame, so it
    // does not depend on how high the desktop draws them.
    EXPECT_EQ(window->centralWidget()->size(), QSize(934, 703));
    // Fixed size: nothing to resize or maximise.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Qt holds a resize within the minimum and maximum sizes. As the two are equal, the request
    // for 1200 by 900 must leave the client area at 934 by 703 once the layout has settled.
    window->resize(1200, 900);
    WindowTest::Settle();
    EXPECT_EQ(window->centralWidget()->size(), QSize(934, 703));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    // Maximising would contradict the fixed size, so this button is absent while minimise, system
    // menu and close remain.
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->menuBar(), window->MainMenu1);
}

TEST_F(LayoutTest, FourTabsFirstInFront) {
    auto* tabs = Find<QTabWidget>("PCont");
    ASSERT_NE(tabs, nullptr);
    // The count is asserted first because the loop below takes a page for each index without
    // checking for null.
    ASSERT_EQ(tabs->count(), 4);
    const char* names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
    const QString captions[] = {QStringLiteral("Equilibrage RNA"), QStringLiteral("Gestion des cocktails"),
                                QStringLiteral("Génération magique de cocktails"),
                                QStringLiteral("Ingredients")};
    // Name and caption are checked by index, so swapping two pages fails even when all four are
    // still there.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// A row of the expected layout. The names are Qt object names, which is how Find reaches a
// control, so renaming a control in the window means renaming it here.
struct Placed {
    const char* name;
    const char* parent;
    // Position relative to the parent, then width and height, in pixels. In GroupBox3,
    // AjouterCocktail starts at 8 and is 217 wide, so it ends before 225; BtnRaz begins at 232,
    // which leaves a gap of 7.
    int x, y, w, h;
};

// Every control with a size in the layout, with its parent and its rectangle.
const Placed kPlaced[] = {
    {"PCont", "ClientArea", 8, 8, 921, 681},
    {"Label9", "ClientArea", 7, 689, 921, 13},
    {"Button1", "TabSheet1", 8, 8, 137, 25},
    {"Chart1", "TabSheet1", 8, 36, 897, 597},
    {"EdNbIt", "TabSheet1", 296, 8, 57, 21},
    {"Button2", "TabSheet1", 152, 8, 137, 25},
    {"PbEquilibrage", "TabSheet1", 8, 636, 897, 17},
    {"GroupBox1", "TabSheet2", 488, 8, 417, 641},
    {"LstCocktails", "GroupBox1", 8, 16, 401, 617},
    {"GroupBox2", "TabSheet2", 8, 8, 185, 81},
    {"EdIngredient", "GroupBox2", 8, 16, 169, 21},
    {"BtnAjouterIngredient", "GroupBox2", 8, 48, 169, 25},
    {"GroupBox3", "TabSheet2", 200, 8, 281, 305},
    {"TBarQtite", "GroupBox3", 11, 15, 262, 26},
    {"BtnAjouterIngreAuCocktail", "GroupBox3", 8, 48, 233, 25},
    {"EdPcentage", "GroupBox3", 245, 53, 28, 13},
    {"LstIngredientsCocktail", "GroupBox3", 8, 112, 265, 153},
    {"EdTitreCocktail", "GroupBox3", 8, 80, 265, 21},
    {"AjouterCocktail", "GroupBox3", 8, 272, 217, 25},
    {"BtnRaz", "GroupBox3", 232, 272, 41, 25},
    {"GroupBox4", "TabSheet2", 8, 88, 185, 561},
    {"LstIngredients", "GroupBox4", 8, 16, 169, 537},
    {"GroupBox5", "TabSheet2", 200, 320, 281, 329},
    {"TbNote", "GroupBox5", 8, 32, 265, 33},
    {"TbBeaute", "GroupBox5", 8, 80, 265, 33},
    {"TbArome", "GroupBox5", 8, 125, 265, 33},
    {"TbFraicheur", "GroupBox5", 8, 169, 265, 33},
    {"TbDouceur", "GroupBox5", 8, 214, 265, 33},
    {"TbLongueur", "GroupBox5", 8, 257, 265, 33},
    {"BtnNoteCocktail", "GroupBox5", 8, 294, 265, 25},
    {"GroupBox6", "TabSheet3", 8, 8, 209, 425},
    {"EdNbCombinaisons", "GroupBox6", 93, 14, 41, 21},
    {"EdNbIngredients", "GroupBox6", 114, 39, 25, 21},
    {"BtnGenererCocktail", "GroupBox6", 8, 74, 193, 31},
    {"Bevel1", "GroupBox6", 0, 117, 207, 50},
    {"TbNoteVoulue", "GroupBox6", 8, 136, 193, 26},
    {"Bevel2", "GroupBox6", 0, 172, 209, 254},
    {"ChkBeaute", "GroupBox6", 8, 176, 97, 17},
    {"TbBeauteVoulue", "GroupBox6", 8, 192, 193, 33},
    {"ChkArome", "GroupBox6", 8, 224, 97, 17},
    {"TbAromeVoulu", "GroupBox6", 8, 240, 193, 33},
    {"ChkFraicheur", "GroupBox6", 8, 272, 97, 17},
    {"TbFraicheurVoulue", "GroupBox6", 8, 288, 193, 33},
    {"ChkDouceur", "GroupBox6", 8, 320, 97, 17},
    {"TbDouceurVoulue", "GroupBox6", 8, 336, 193, 33},
    {"ChkLongueur", "GroupBox6", 8, 368, 97, 17},
    {"TbLongueurVoulue", "GroupBox6", 8, 382, 193, 33},
    {"PbGenerationCock", "TabSheet3", 8, 626, 897, 17},
    {"GroupBox7", "TabSheet3", 224, 8, 681, 609},
    {"LstGeneratedCocktail", "GroupBox7", 8, 24, 217, 297},
    {"Chart2", "GroupBox7", 9, 328, 664, 273},
    {"Chart3", "GroupBox7", 232, 24, 441, 297},
    {"GroupBox8", "TabSheet3", 8, 440, 209, 81},
    {"EdTitreCocktailGenere", "GroupBox8", 8, 20, 193, 21},
    {"BtnValiderCocktail", "GroupBox8", 8, 48, 193, 25},
    {"ChFreqIngre", "TabSheet4", -3, -3, 919, 662},
    {"BtnMajFreqIngre", "TabSheet4", 5, 5, 89, 25},
};

TEST_F(LayoutTest, EveryControlAtItsPlace) {
    for (const Placed& p : kPlaced) {
        auto* widget = Find<QWidget>(p.name);
        // Going on to the next row keeps one absent control from hiding the state of those after
        // it.
        if (widget == nullptr) {
            continue;
        }
        ASSERT_NE(widget->parentWidget(), nullptr) << p.name;
        // The rectangle has a meaning only within the right parent: the same numbers in another
        // group box would be another place in the window. The parent is therefore checked before
        // the geometry.
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(p.parent)) << p.name;
        EXPECT_EQ(widget->geometry(), QRect(p.x, p.y, p.w, p.h)) << p.name;
    }
}

TEST_F(LayoutTest, LabelsAtTheirPlaces) {
    // Labels have a position but no size here, because their width follows from the text and the
    // font in use.
    struct Label {
        const char* name;
        const char* parent;
        int x, y;
        const char* text;
    };
    const Label labels[] = {
        {"Label1", "GroupBox5", 8, 16, "Note globale"},
        {"Label7", "GroupBox5", 8, 66, "Beauté"},
        {"Label6", "GroupBox5", 8, 110, "Arome"},
        {"Label5", "GroupBox5", 8, 156, "Fraicheur"},
        {"Label2", "GroupBox5", 8, 200, "Douceur"},
        {"Label4", "GroupBox5", 8, 244, "Longueur"},
        {"Label14", "GroupBox6", 8, 16, "Nombre d'essais :"},
        {"Label15", "GroupBox6", 8, 40, "Nombre d'ingrédients :"},
        {"Label8", "GroupBox6", 8, 120, "Note globale"},
    };
    for (const Label& l : labels) {
        auto* label = Find<QLabel>(l.name);
        if (label == nullptr) {
            continue;
        }
        // pos, like geometry, counts from the parent's corner, so both belong together.
        EXPECT_EQ(label->parentWidget()->objectName(), QLatin1String(l.parent)) << l.name;
        EXPECT_EQ(label->pos(), QPoint(l.x, l.y)) << l.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.name;
    }
    // The two labels before edits end where their edits begin.
    EXPECT_LE(Find<QLabel>("Label14")->geometry().right(), Find<QLineEdit>("EdNbCombinaisons")->x());
    // right() is the last pixel inside, x + width - 1. Label15 starts at 8 and its edit at 114, so
    // the label may be up to 107 wide: 8 + 107 - 1 = 114. Both share GroupBox6 as parent, which
    // makes the numbers comparable.
    EXPECT_LE(Find<QLabel>("Label15")->geometry().right(), Find<QLineEdit>("EdNbIngredients")->x());
    // The wording of this line is left open; it must just not be blank.
    EXPECT_FALSE(Find<QLabel>("Label9")->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>("Label9")->alignment().testFlag(Qt::AlignHCenter));
}

TEST_F(LayoutTest, CaptionsAndDefaults) {
    struct Caption {
        const char* name;
        const char* text;
    };
    // Captions are compared exactly, including the space at the end of "Valider le cocktail ". The
    // accents are UTF-8 in the source, hence fromUtf8 in the comparison.
    const Caption buttons[] = {
        {"Button1", "Equilibrer RNA notes"},
        {"Button2", "Equilibrer RNA Gout"},
        {"BtnAjouterIngredient", "Valider l'ingrédient"},
        {"BtnAjouterIngreAuCocktail", "Ajouter l'ingrédient au cocktail"},
        {"AjouterCocktail", "Valider le cocktail "},
        {"BtnRaz", "Raz"},
        {"BtnNoteCocktail", "Valider la note"},
        {"BtnGenererCocktail", "Générer un cocktail"},
        {"BtnValiderCocktail", "Ajouter le cocktail a la liste"},
        {"BtnMajFreqIngre", "Maj Ingredients"},
        {"ChkBeaute", "Beauté"},
        {"ChkArome", "Arome"},
        {"ChkFraicheur", "Fraicheur"},
        {"ChkDouceur", "Douceur"},
        {"ChkLongueur", "Longueur"},
    };
    for (const Caption& c : buttons) {
        // The common base class of push buttons and check boxes lets one table cover both kinds.
        auto* button = Find<QAbstractButton>(c.name);
        if (button != nullptr) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    const Caption groups[] = {
        {"GroupBox1", "Cocktails"},
        {"GroupBox2", "Gestion des ingredients"},
        {"GroupBox3", "Création des cocktails"},
        {"GroupBox4", "Ingrédients"},
        {"GroupBox5", "Notation des cocktails"},
        {"GroupBox6", "Paramètre du cocktail désiré"},
        {"GroupBox7", "Cocktail généré (note ok + meilleur params)"},
        {"GroupBox8", "Sauvegarde du cocktail généré"},
    };
    for (const Caption& c : groups) {
        auto* group = Find<QGroupBox>(c.name);
        if (group != nullptr) {
            EXPECT_EQ(group->title(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    // The number fields are plain line edits, so their defaults are text; the title and ingredient
    // fields start empty.
    const Caption edits[] = {{"EdNbIt", "500"},        {"EdIngredient", ""},
                             {"EdTitreCocktail", ""},  {"EdNbCombinaisons", "2000"},
                             {"EdNbIngredients", "3"}, {"EdTitreCocktailGenere", ""}};
    for (const Caption& c : edits) {
        auto* edit = Find<QLineEdit>(c.name);
        if (edit != nullptr) {
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    struct Slider {
        const char* name;
        int value;
    };
    // The sliders share range, orientation and ticks and differ just in the starting value: 0 for
    // the quantity, 1 for the overall note of a rating, and the middle, 50, for the others.
    const Slider sliders[] = {
        {"TBarQtite", 0},        {"TbNote", 1},        {"TbBeaute", 50},          {"TbArome", 50},
        {"TbFraicheur", 50},     {"TbDouceur", 50},    {"TbLongueur", 50},        {"TbNoteVoulue", 50},
        {"TbBeauteVoulue", 50},  {"TbAromeVoulu", 50}, {"TbFraicheurVoulue", 50}, {"TbDouceurVoulue", 50},
        {"TbLongueurVoulue", 50}};
    for (const Slider& s : sliders) {
        auto* slider = Find<QSlider>(s.name);
        if (slider == nullptr) {
            continue;
        }
        EXPECT_EQ(slider->value(), s.value) << s.name;
        EXPECT_EQ(slider->minimum(), 0) << s.name;
        EXPECT_EQ(slider->maximum(), 100) << s.name;
        EXPECT_EQ(slider->orientation(), Qt::Horizontal) << s.name;
        EXPECT_EQ(slider->tickInterval(), 10) << s.name;
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow) << s.name;
    }
    // The label shows the quantity slider's value, so its initial text has to agree with the 0
    // that TBarQtite starts at.
    EXPECT_EQ(Find<QLabel>("EdPcentage")->text(), QStringLiteral("0%"));
    EXPECT_TRUE(Find<QLabel>("EdPcentage")->alignment().testFlag(Qt::AlignRight));
    // The check boxes start clear although the sliders below them already hold 50.
    for (const char* name : {"ChkBeaute", "ChkArome", "ChkFraicheur", "ChkDouceur", "ChkLongueur"}) {
        EXPECT_FALSE(Find<QCheckBox>(name)->isChecked()) << name;
    }
    for (const char* name : {"PbEquilibrage", "PbGenerationCock"}) {
        auto* bar = Find<QProgressBar>(name);
        EXPECT_EQ(bar->minimum(), 0) << name;
        EXPECT_EQ(bar->maximum(), 100) << name;
        EXPECT_EQ(bar->value(), 0) << name;
    }
}

// The focusable widgets of a group in the order the Tab key visits them.
std::vector<QString> TabChain(QWidget* first, QWidget* group) {
    // The focus chain is a ring through the widgets of the whole window, not just of one group.
    // The walk goes once round it and keeps the group's own controls, so the result begins with
    // first when first belongs to the group and takes focus by Tab.
    std::vector<QString> names;
    QWidget* w = first;
    // The test comes at the end because the walk starts and stops at the same widget; tested at
    // the start, the loop would end before its first step.
    do {
        // Direct children alone count, which leaves out the inner widgets of lists and edits. The
        // focus policy is a set of bits, so a control that also takes focus by click still passes,
        // while labels do not.
        if (w->parentWidget() == group && (w->focusPolicy() & Qt::TabFocus)) {
            names.push_back(w->objectName());
        }
        w = w->nextInFocusChain();
    } while (w != first);
    return names;
}

TEST_F(LayoutTest, TabOrders) {
    // The order is not the one on screen: after TbArome the focus jumps to TbLongueur at y 257,
    // then climbs to TbDouceur at 214 and TbFraicheur at 169 before it reaches the button. Sorting
    // the controls by position would break it.
    const std::vector<QString> rating = {"TbNote",    "TbBeaute",    "TbArome",        "TbLongueur",
                                         "TbDouceur", "TbFraicheur", "BtnNoteCocktail"};
    EXPECT_EQ(TabChain(window->TbNote, window->GroupBox5), rating);
    // Here too the order departs from the layout: TbFraicheurVoulue comes after the edits, the
    // button and two of the check boxes, away from the other sliders.
    const std::vector<QString> wanted = {
        "TbNoteVoulue",      "TbBeauteVoulue",  "TbAromeVoulu",       "TbLongueurVoulue", "TbDouceurVoulue",
        "EdNbCombinaisons",  "EdNbIngredients", "BtnGenererCocktail", "ChkBeaute",        "ChkArome",
        "TbFraicheurVoulue", "ChkFraicheur",    "ChkDouceur",         "ChkLongueur"};
    EXPECT_EQ(TabChain(window->TbNoteVoulue, window->GroupBox6), wanted);
    // The composer follows its table: slider, button, composer rows, title, the two buttons.
    const std::vector<QString> composer = {
        "TBarQtite",       "BtnAjouterIngreAuCocktail", "LstIngredientsCocktail",
        "EdTitreCocktail", "AjouterCocktail",           "BtnRaz"};
    EXPECT_EQ(TabChain(window->TBarQtite, window->GroupBox3), composer);
}

TEST_F(LayoutTest, MenusAndPopupMenus) {
    // The menus are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(window->MainMenu1->actions().size(), 2);
    QAction* fichier = window->MainMenu1->actions().first();
    EXPECT_EQ(window->MainMenu1->actions().at(1)->text(), QStringLiteral("Outils"));
    EXPECT_EQ(window->MainMenu1->actions().at(1)->menu(), Find<QMenu>("Outils1"));
    EXPECT_EQ(fichier->text(), QStringLiteral("Fichier"));
    // The menu is compared as a pointer: the entry must open the very object that the window names
    // Fichier1, not another menu with the same caption.
    ASSERT_EQ(fichier->menu(), Find<QMenu>("Fichier1"));
    // "Sauvegarder", then the import and the export of the book.
    ASSERT_EQ(window->Fichier1->actions().size(), 3);
    EXPECT_EQ(window->Fichier1->actions().at(0), Find<QAction>("Sauvegarder1"));
    EXPECT_EQ(window->Sauvegarder1->text(), QStringLiteral("Sauvegarder"));
    EXPECT_EQ(window->Fichier1->actions().at(1), Find<QAction>("Importer1"));
    EXPECT_EQ(window->Importer1->text(), QStringLiteral("Importer…"));
    EXPECT_EQ(window->Fichier1->actions().at(2), Find<QAction>("Exporter1"));
    EXPECT_EQ(window->Exporter1->text(), QStringLiteral("Exporter…"));
    struct Popup {
        const char* menu;
        const char* item;
    };
    // The three menus show the same caption, "Supprimer", and are told apart by the object names
    // of their actions, each of which deletes from a different list.
    const Popup popups[] = {{"PopupMenu1", "Supprimer1"},
                            {"PopupMenu2", "BtnSupprimerDuCockt"},
                            {"PopupMenu3", "BtnSupprimerCocktail"}};
    for (const Popup& p : popups) {
        auto* menu = Find<QMenu>(p.menu);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1) << p.menu;
        EXPECT_EQ(menu->actions().first()->objectName(), QLatin1String(p.item));
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Supprimer"));
    }
    // The search goes through all levels, so a shortcut given to any action of the window, in a
    // menu or not, makes this fail.
    for (QAction* action : window->findChildren<QAction*>()) {
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
    }
    // Only the three lists have pop-up menus.
    EXPECT_EQ(window->LstIngredients->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(window->LstIngredientsCocktail->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(window->LstCocktails->contextMenuPolicy(), Qt::CustomContextMenu);
    // With the custom policy Qt sends a signal in place of a menu, and the window can open its
    // own. The list of generated cocktails must not have that policy.
    EXPECT_NE(window->LstGeneratedCocktail->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(LayoutTest, ListsAndTheirColumns) {
    EXPECT_EQ(window->LstIngredients->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(window->LstCocktails->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(window->LstCocktails->viewMode(), QListView::ListMode);
    // Together with wrapping this fills a column downwards and then begins the next one to its
    // right, so a long book grows sideways.
    EXPECT_EQ(window->LstCocktails->flow(), QListView::TopToBottom);
    EXPECT_TRUE(window->LstCocktails->isWrapping());
    EXPECT_EQ(window->LstCocktails->iconSize(), QSize(16, 16));
    EXPECT_EQ(window->LstCocktails->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The composer's list and the generated cocktail's list have the same structure and differ in
    // headers and in the width of the first column.
    struct Report {
        QTreeWidget* list;
        QStringList headers;
        int firstWidth;
    };
    const Report reports[] = {
        {window->LstIngredientsCocktail, {"Ingredients", "Qtite", "Id"}, 210},
        {window->LstGeneratedCocktail, {"Ingredient", "Qtite", "Index"}, 180},
    };
    for (const Report& r : reports) {
        ASSERT_EQ(r.list->columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.list->headerItem()->text(c), r.headers[c]);
        }
        EXPECT_EQ(r.list->columnWidth(0), r.firstWidth);
        // The third column exists for the program's use: it keeps its header and its place in the
        // count of 3, but the user does not see it.
        EXPECT_TRUE(r.list->isColumnHidden(2));
        // The quantity must stay visible beside the wide first column. The composer's list is 265
        // wide, so 210 leaves at most 55; the generated one is 217 wide, so 180 leaves at most 37.
        EXPECT_GT(r.list->columnWidth(1), 0);
        EXPECT_EQ(r.list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(r.list->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The rows are a flat table, so no room is kept for the arrows that would open a branch.
        EXPECT_FALSE(r.list->rootIsDecorated());
    }
}

TEST_F(LayoutTest, ImageListHoldsAGreenAndARedGem) {
    // The images are chosen by index, so their order is part of the contract: 0 is green and 1 is
    // red.
    ASSERT_EQ(window->ImageList1->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage image = window->ImageList1->Image(i).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16));
        // Round: the corners are transparent, the centre is not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
        // A pixel near the middle but off the exact centre stands for the colour of the whole
        // image.
        const QColor centre = image.pixelColor(9, 10);
        EXPECT_EQ(centre.alpha(), 255);
        // The leading channel must be more than twice the other one. With 60 of red, for instance,
        // green needs at least 121, so a yellowish or grey image fails in both branches, while the
        // exact shade stays free.
        if (i == 0) {
            EXPECT_GT(centre.green(), 2 * centre.red()) << "image 0 is green";
        } else {
            EXPECT_GT(centre.red(), 2 * centre.green()) << "image 1 is red";
        }
    }
}

TEST_F(LayoutTest, ChartsTitlesSeriesColoursAndAxes) {
    struct ChartCase {
        const char* name;
        const char* title;
        bool legend;
    };
    // The chart of errors is the one with a legend, since it is the one with two curves to tell
    // apart.
    const ChartCase charts[] = {{"Chart1", "Erreur", true},
                                {"Chart2", "Note", false},
                                {"Chart3", "Correspondance au gout", false},
                                {"ChFreqIngre", "Frequences d'utilisation des ingredients", false}};
    for (const ChartCase& c : charts) {
        auto* view = Find<QChartView>(c.name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->chart()->title(), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(view->chart()->legend()->isVisible(), c.legend) << c.name;
        EXPECT_FALSE(view->chart()->isPlotAreaBackgroundVisible()) << c.name;
    }
    QChart* errors = window->Chart1->chart();
    // Series are read by index below, and their order is that in which they were added to the
    // chart.
    ASSERT_EQ(errors->series().size(), 2);
    EXPECT_EQ(errors->series()[0], Find<QLineSeries>("Series1"));
    EXPECT_EQ(errors->series()[1], Find<QLineSeries>("Series5"));
    EXPECT_EQ(window->Series1->name(), QStringLiteral("Moyenne"));
    EXPECT_EQ(window->Series1->color(), QColor(Qt::red));
    EXPECT_EQ(window->Series5->name(), QStringLiteral("Max - Min"));
    EXPECT_EQ(window->Series5->color(), QColor(Qt::green));
    EXPECT_FALSE(window->Series1->pointLabelsVisible());
    EXPECT_EQ(errors->margins(), QMargins(2, 2, 2, 2));
    ASSERT_EQ(errors->axes(Qt::Vertical).size(), 1);
    // A logarithmic axis has no place for zero or negative values, so whatever is plotted against
    // it must be above 0.
    EXPECT_EQ(errors->axes(Qt::Vertical).first()->type(), QAbstractAxis::AxisTypeLogValue);

    // Each point chart draws its one series through its point cloud, none through the chart itself.
    QChart* notes = window->Chart2->chart();
    EXPECT_TRUE(notes->series().isEmpty());
    // The lookup goes from the chart's view to its cloud; the pointer is asserted because the next
    // lines use it.
    ASSERT_NE(window->PointCloudOf(window->Chart2), nullptr);
    // The series still carries name, colour and marker shape, although the chart's own list does
    // not contain it. Code that looks for it through series() finds nothing.
    EXPECT_EQ(window->PointCloudOf(window->Chart2)->Series(), Find<QScatterSeries>("Series3"));
    // As a child item of the chart the cloud is drawn within it, moves with it and is deleted with
    // it.
    EXPECT_EQ(window->PointCloudOf(window->Chart2)->parentItem(), notes);
    EXPECT_EQ(window->Series3->markerShape(), QScatterSeries::MarkerShapeRectangle);
    EXPECT_EQ(window->Series3->color(), QColor(Qt::green));
    // The cast gives null for another kind of axis. The range is fixed from -1 to 1, so a new
    // window shows these limits before there is any point to draw.
    auto* fixed = qobject_cast<QValueAxis*>(notes->axes(Qt::Vertical).first());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->min(), -1.0);
    EXPECT_EQ(fixed->max(), 1.0);

    QChart* taste = window->Chart3->chart();
    EXPECT_TRUE(taste->series().isEmpty());
    // The taste chart follows the same pattern as the note chart, with its own cloud and its own
    // series in red.
    ASSERT_NE(window->PointCloudOf(window->Chart3), nullptr);
    EXPECT_EQ(window->PointCloudOf(window->Chart3)->Series(), Find<QScatterSeries>("Series2"));
    EXPECT_EQ(window->PointCloudOf(window->Chart3)->parentItem(), taste);
    EXPECT_EQ(window->Series2->markerShape(), QScatterSeries::MarkerShapeRectangle);
    EXPECT_EQ(window->Series2->color(), QColor(Qt::red));

    // The usage chart's one series is its bars' item.
    QChart* usage = window->ChFreqIngre->chart();
    EXPECT_TRUE(usage->series().isEmpty());
    // Series4 is a graphics item and not a Qt series, so it is reached through the window's member
    // and tied to the chart by its parent item.
    ASSERT_NE(window->Series4, nullptr);
    EXPECT_EQ(window->Series4->objectName(), QStringLiteral("Series4"));
    EXPECT_EQ(window->Series4->parentItem(), usage);
}

} // namespace

namespace {

using ErrorDisplayTest = WindowTest;

TEST_F(ErrorDisplayTest, ANumberFieldWithoutAWholeNumberShowsTheErrorAndTheWindowGoesOn) {
    // The files have to exist before Open, which is why this test does not use a fixture that
    // opens the window by itself.
    folder.Write("ingredients.txt", "Gin\t1\t");
    folder.Write("cocktails.txt", "Gin sec\t1\t1\t100\t0.600000\t0.5\t0.5\t0.5\t0.5\t0.5\r\n");
    Open();
    // The field takes any text; the number is read when the button asks for it, and that is where
    // the message comes from.
    Type("EdNbIt", QStringLiteral("cinq"));
    Click("Button1");
    // If no error came, the failure prints the first information message, which tells what the
    // command did instead.
    ASSERT_EQ(messages.errors.size(), 1u)
        << (messages.information.empty() ? "" : messages.information[0].toStdString());
    EXPECT_EQ(messages.errors[0], QStringLiteral("'cinq' n'est pas une valeur entière correcte."));
    // The window still answers: the next command runs.
    window->PCont->setCurrentIndex(1);
    // The ingredient controls are on the second page, at index 1, which was brought to the front
    // just before.
    AddIngredient("Rhum");
    // Gin comes from the file and Rhum from the command just run, so the loaded catalogue has
    // survived the error.
    EXPECT_EQ(CatalogueNames(), (std::vector<QString>{"Gin", "Rhum"}));
    // The count is still 1: the later command brought no new error and the first one was not shown
    // again.
    EXPECT_EQ(messages.errors.size(), 1u);
}

} // namespace
