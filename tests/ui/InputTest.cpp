// Conversions and checks behind the window: sliders and ratings, number fields, typed names, the
// application's title, and the two message boxes.
#include "ui/Messages.h"
#include "ui/NameInput.h"
#include "ui/Ratings.h"
#include "ui/WholeNumber.h"
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// |f - p/100| in extended precision.
long double DistanceToHundredth(float f, int p) {
    // p / 100 is mostly not exact in binary. Working in float would round the difference itself
    // and could make two neighbouring floats look equally close.
    return std::fabs(static_cast<long double>(f) - static_cast<long double>(p) / 100.0L);
}

TEST(SliderConversion, EveryPositionGivesTheNearestFloatAndComesBack) {
    for (int p = kSliderMin; p <= kSliderMax; ++p) {
        const float r = SliderToRating(p);
        // No neighbouring float lies closer to p / 100.
        const float below = std::nextafter(r, -1.0f);
        const float above = std::nextafter(r, 2.0f);
        EXPECT_LE(DistanceToHundredth(r, p), DistanceToHundredth(below, p)) << p;
        EXPECT_LE(DistanceToHundredth(r, p), DistanceToHundredth(above, p)) << p;
        // The way back must give the same position, or a rating shown again on its slider would
        // drift.
        EXPECT_EQ(RatingToSlider(r), p) << p;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(SliderToRating(50)), std::bit_cast<uint32_t>(0.5f));
    EXPECT_EQ(std::bit_cast<uint32_t>(SliderToRating(100)), std::bit_cast<uint32_t>(1.0f));
}

TEST(SliderConversion, RatingsRoundHalvesUpAndClamp) {
    struct Case {
        float rating;
        int position;
    };
    // 0.125 and 0.375 are exact binary fractions: 12.5 and 37.5 go up, not to the even neighbour.
    const Case cases[] = {{0.125f, 13}, {0.375f, 38}, {0.124f, 12}, {0.57f, 57},   {0.0f, 0},    {1.0f, 100},
                          {1.5f, 100},  {-0.2f, 0},   {-0.004f, 0}, {0.996f, 100}, {1e30f, 100}, {-1e30f, 0}};
    // 0.57f is slightly below 0.57, so cutting 56.99… would give 56 where rounding gives 57. 1e30
    // is far outside the range of an int and has to be clamped before it is converted.
    for (const Case& c : cases) {
        EXPECT_EQ(RatingToSlider(c.rating), c.position) << c.rating;
    }
    // NaN compares false with everything, so a plain clamp can let it through to an integer
    // conversion that has no defined result. It has to end at 0.
    EXPECT_EQ(RatingToSlider(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RatingToSlider(std::numeric_limits<float>::infinity()), 100);
}

TEST(WholeNumberField, ReadsLikeThePlatformConversion) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading spaces, one sign and leading zeros are accepted, and both ends of the 32-bit range
    // are included.
    const Case good[] = {{"500", 500},
                         {"  42", 42},
                         {"+7", 7},
                         {"-3", -3},
                         {"0", 0},
                         {"007", 7},
                         {" -0", 0},
                         {"2147483647", 2147483647},
                         {"-2147483648", std::numeric_limits<int32_t>::min()}};
    for (const Case& c : good) {
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
    }
    // Spaces may lead but not follow, and a tab is refused even in front. The long numbers go one
    // past each end of the range, then past 64 bits, where a wider accumulator would overflow too.
    const char* bad[] = {"",    " ",  "abc", "12a",        "12 ",         "1.5",
                         "+",   "-",  "--1", "2147483648", "-2147483649", "99999999999999999999",
                         "\t5", "1e3"};
    for (const char* text : bad) {
        try {
            // Catching by hand lets the loop go on to the next text and gives access to the
            // message, which must quote the input exactly, spaces included.
            ParseWholeNumber(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const WholeNumberError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' n'est pas une valeur entière correcte");
        }
    }
}

TEST(TypedName, WindowsCodePageAndDataFileRules) {
    struct Case {
        const char* utf8;
        std::size_t limit;
        bool accepted;
        std::string bytes;
    };
    // The limit counts bytes after conversion to the code page, not UTF-8 bytes: "é" takes two in
    // UTF-8 but one here, so it fits a limit of 1 and "éé" does not. Tab and line breaks are
    // refused because the data files use them as separators. A name made of spaces alone is
    // accepted.
    const Case cases[] = {
        {"Crème de cassis", 149, true, "Cr\xE8me de cassis"},
        {"Sirop d'œuf 5 €", 149, true,
         "Sirop d'\x9C"
         "uf 5 \x80"},
        {"   ", 149, true, "   "},
        {"Ωmega", 149, false, ""},
        {"日本酒", 149, false, ""},
        {"Gin\tTonic", 149, false, ""},
        {"Gin\nTonic", 149, false, ""},
        {"Gin\rTonic", 149, false, ""},
        {"é", 1, true, "\xE9"},
        {"éé", 1, false, ""},
    };
    for (const Case& c : cases) {
        const TypedName name = CheckTypedName(c.utf8, c.limit);
        EXPECT_EQ(name.error.empty(), c.accepted) << c.utf8;
        if (c.accepted) {
            EXPECT_EQ(name.bytes, c.bytes) << c.utf8;
        } else {
            EXPECT_FALSE(name.error.empty());
        }
    }
    // Each limit is inclusive: exactly 149 or 399 bytes pass, one more fails, and the error quotes
    // the limit that applied.
    EXPECT_TRUE(CheckTypedName(std::string(149, 'a'), 149).error.empty());
    EXPECT_NE(CheckTypedName(std::string(150, 'a'), 149).error.find("149"), std::string::npos);
    EXPECT_TRUE(CheckTypedName(std::string(399, 'b'), 399).error.empty());
    EXPECT_NE(CheckTypedName(std::string(400, 'b'), 399).error.find("399"), std::string::npos);
}

TEST(ApplicationTitle, ProgramFileNameCutAtFirstFullStop) {
    struct Case {
        const char* file;
        const char* title;
    };
    // The first letter stays as it is.
    const Case cases[] = {{"calvora", "calvora"}, {"CALVORA.EXE", "Calvora"},
                          {"Calvora", "Calvora"}, {"my.prog.x", "my"},
                          {"MY.prog", "My"},      {"x", "x"},
                          {".hidden", ""},        {"", ""},
                          {"ÉCLAT.bin", "Éclat"}};
    // The name is cut at the first full stop and everything after the first letter goes to lower
    // case: "CALVORA.EXE" becomes "Calvora", and "my.prog.x" only "my". A leading full stop leaves
    // nothing. The accented É shows that the lowering is not limited to ASCII.
    for (const Case& c : cases) {
        EXPECT_EQ(TitleFromProgramName(QString::fromUtf8(c.file)), QString::fromUtf8(c.title)) << c.file;
    }
    // This ties the test to the name of its own executable; the message box tests below expect the
    // same title.
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("ui_tests"));
}

TEST(ErrorText, FullStopAddedOnce) {
    EXPECT_EQ(WithFullStop(QStringLiteral("Division par zéro")), QStringLiteral("Division par zéro."));
    EXPECT_EQ(WithFullStop(QStringLiteral("Fini.")), QStringLiteral("Fini."));
    // An empty text still gets its full stop, which is what the box for an unknown exception shows
    // further down.
    EXPECT_EQ(WithFullStop(QString()), QStringLiteral("."));
}

// Accepts one event and throws from its handler, as a failing window handler does.
class ThrowingObject : public QObject {
public:
    bool throwOther = false;
    int handled = 0;
    bool event(QEvent* e) override {
        // Qt may send an object other events as well; they take the normal path so that `handled`
        // counts only the posted ones.
        if (e->type() != QEvent::User) {
            return QObject::event(e);
        }
        // Counted before the throw, so the total proves that the second event was still delivered
        // after the first had failed.
        ++handled;
        if (throwOther) {
            // An int is not derived from std::exception, so it reaches only a handler that catches
            // everything.
            throw 42;
        }
        throw WholeNumberError("abc");
    }
};

TEST(ErrorDisplay, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
    std::vector<QString> shown;
    MessageSeams::Error = [&](const QString& text) { shown.push_back(text); };
    ThrowingObject target;
    // postEvent takes ownership of the event, so it must come from the heap. sendPostedEvents then
    // delivers it at once through the application object, where the exception has to be caught, or
    // it would come out here and end the test.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    target.throwOther = true;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    // The lambda refers to the local `shown`, so it is removed before the ASSERT below, which can
    // leave the test early.
    MessageSeams::Error = nullptr;
    EXPECT_EQ(target.handled, 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringLiteral("'abc' n'est pas une valeur entière correcte."));
    // Anything that is not an error object: the box with an empty text and its full stop.
    EXPECT_EQ(shown[1], QStringLiteral("."));
}

TEST(ErrorDisplay, AFailedAllocationIsShownInFrench) {
    std::vector<QString> shown;
    MessageSeams::Error = [&](const QString& text) { shown.push_back(text); };
    // The exception pointer is made without throwing. The text of bad_alloc itself depends on the
    // standard library, so a fixed French sentence has to replace it.
    ShowException(std::make_exception_ptr(std::bad_alloc()));
    MessageSeams::Error = nullptr;
    EXPECT_EQ(shown,
              (std::vector<QString>{QStringLiteral("Mémoire insuffisante pour terminer cette opération.")}));
}

// Reads the modal box that opens next, then presses its only button.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Stays 0 if no box was seen. The checks for exactly one button rely on this, since NoIcon is
    // also the starting value of `icon`.
    int buttons = 0;
    QString buttonText;
};

void ReadNextBox(BoxSeen& seen) {
    // Call this before opening the box, which blocks until it is closed; the timer fires inside
    // the box's event loop. `seen` is held by reference and must outlive the timer.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        if (!box->buttons().isEmpty()) {
            // Everything is read before the click, because the click closes the box and lets the
            // blocked call return.
            seen.buttonText = box->buttons().first()->text();
            box->buttons().first()->click();
        }
    });
}

TEST(MessageBoxes, PlainMessageHasNoIconOneButtonAndTheTitle) {
    BoxSeen seen;
    ReadNextBox(seen);
    ShowMessage(QStringLiteral("Aucun ingrédient saisi"));
    EXPECT_EQ(seen.title, QStringLiteral("ui_tests"));
    EXPECT_EQ(seen.text, QStringLiteral("Aucun ingrédient saisi"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 1);
    // Qt can mark a shortcut letter with '&' in the button's text, so the mark is removed before
    // comparing.
    EXPECT_EQ(seen.buttonText.remove(QLatin1Char('&')), QStringLiteral("OK"));
}

TEST(MessageBoxes, ErrorBoxHasTheErrorIconAndTheFullStop) {
    BoxSeen seen;
    ReadNextBox(seen);
    ShowError(QStringLiteral("Débordement en virgule flottante"));
    EXPECT_EQ(seen.title, QStringLiteral("ui_tests"));
    // ShowError adds the full stop to the text it is given, whereas ShowMessage above shows its
    // text unchanged.
    EXPECT_EQ(seen.text, QStringLiteral("Débordement en virgule flottante."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
}

} // namespace
