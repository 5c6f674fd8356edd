// The longest of many texts, found without shaping each: the same text as measuring every one, the first
// of those of the greatest advance, in fonts with kerning and ligatures.
#include "ui/LongestText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// The first text of the greatest advance, every text measured.
qsizetype MeasuredLongest(const QStringList& texts, const QFontMetricsF& metrics) {
    qreal longest = -std::numeric_limits<qreal>::infinity();
    qsizetype at = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const qreal length = metrics.horizontalAdvance(texts[i]);
        if (length > longest) {
            longest = length;
            at = i;
        }
    }
    return at;
}

// Texts that tie or nearly tie: the same letters in other orders (other pairs to kern), pairs that kern or
// join ("AV", "To", "fi", "ffi"), accents, digits of one width, and numbered names as a catalogue has.
QStringList Corpus(uint32_t seed) {
    const QString pieces[] = {QStringLiteral("AV"),  QStringLiteral("To"), QStringLiteral("fi"),
                              QStringLiteral("ffi"), QStringLiteral("W."), QStringLiteral("ly"),
                              QStringLiteral("é"),   QStringLiteral("œ"),  QStringLiteral("€"),
                              QStringLiteral(" "),   QStringLiteral("7"),  QStringLiteral("Ç"),
                              QStringLiteral("r,"),  QStringLiteral("Yo"), QStringLiteral("’"),
                              QStringLiteral("(2)"), QStringLiteral("ij"), QStringLiteral("LT")};
    std::mt19937 random(seed);
    QStringList texts;
    for (int t = 0; t < 1000; ++t) {
        QString text;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int p = 0; p < count; ++p) {
            text += pieces[random() % std::size(pieces)];
        }
        texts.append(text);
    }
    // The longest texts: the same characters in many orders, so that only their pairs set them apart.
    QString longest;
    for (int p = 0; p < 30; ++p) {
        longest += pieces[random() % std::size(pieces)];
    }
    for (int t = 0; t < 1000; ++t) {
        std::shuffle(longest.begin(), longest.end(), random);
        texts.insert(static_cast<qsizetype>(random() % static_cast<uint32_t>(texts.size())), longest);
    }
    for (int i = 1; i <= 2000; ++i) {
        const char* tails[] = {"", " de fruits", " aromatise a la vanille", " du verger, presse a froid"};
        texts.append(QStringLiteral("Ingredient %1%2").arg(i, 5, 10, QLatin1Char('0')).arg(tails[i % 4]));
    }
    return texts;
}

TEST(LongestText, IsTheFirstOfTheGreatestAdvanceAsMeasuringEveryText) {
    std::vector<QFont> fonts;
    QFont chart;
    chart.setPixelSize(8);
    fonts.push_back(chart);
    fonts.emplace_back();
    for (const char* family : {"DejaVu Serif", "DejaVu Sans", "Liberation Serif"}) {
        for (const int size : {8, 13, 21}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(size);
            fonts.push_back(font);
        }
    }
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const QStringList texts = Corpus(seed);
        for (const QFont& font : fonts) {
            const QFontMetricsF metrics(font);
            EXPECT_EQ(LongestText(texts, metrics), MeasuredLongest(texts, metrics))
                << font.family().toStdString() << ' ' << font.pixelSize() << " seed " << seed;
        }
    }
}

TEST(LongestText, FewOrEmptyTexts) {
    const QFontMetricsF metrics{QFont()};
    EXPECT_EQ(LongestText({}, metrics), -1);
    EXPECT_EQ(LongestText({QString(), QString()}, metrics), 0);
    EXPECT_EQ(LongestText({QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ba")}, metrics),
              MeasuredLongest({QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ba")}, metrics));
    // More distinct characters than the table of pairs holds: every text is measured.
    QStringList wide;
    for (char16_t c = 0x4E00; c < 0x4E00 + 1500; ++c) {
        wide.append(QString(QChar(c)) + QChar(0x41));
    }
    EXPECT_EQ(LongestText(wide, metrics), MeasuredLongest(wide, metrics));
}

} // namespace
