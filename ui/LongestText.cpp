#include "ui/LongestText.h"

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

// Beyond this many distinct characters the table of pairs would be large: every text is measured.
constexpr std::size_t kMostCharacters = 1024;
// How far below the greatest reckoning a text is still measured whole: the reckoning misses only what
// shaping does across more than two characters, a small part of a pixel in the fonts of the chart.
constexpr qreal kReckoningSlack = 1.0;

qsizetype MeasureEvery(const QStringList& texts, const QFontMetricsF& metrics) {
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

} // namespace

qsizetype LongestText(const QStringList& texts, const QFontMetricsF& metrics) {
    // Each distinct character gets a slot (0: none yet), its advance, and a row of pair adjustments.
    std::vector<uint16_t> slot(std::size_t{1} << 16, 0);
    std::vector<QChar> characters;
    for (const QString& text : texts) {
        for (const QChar c : text) {
            uint16_t& s = slot[c.unicode()];
            if (s == 0) {
                if (characters.size() == kMostCharacters) {
                    return MeasureEvery(texts, metrics);
                }
                characters.push_back(c);
                s = static_cast<uint16_t>(characters.size());
            }
        }
    }
    const std::size_t count = characters.size();
    std::vector<qreal> advance(count);
    for (std::size_t s = 0; s < count; ++s) {
        advance[s] = metrics.horizontalAdvance(QString(characters[s]));
    }
    std::vector<qreal> pair(count * count, std::numeric_limits<qreal>::quiet_NaN());
    std::vector<qreal> reckoned(static_cast<std::size_t>(texts.size()));
    qreal greatest = -std::numeric_limits<qreal>::infinity();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        qreal length = 0;
        std::size_t before = 0;
        for (qsizetype q = 0; q < text.size(); ++q) {
            const std::size_t s = slot[text[q].unicode()] - 1u;
            length += advance[s];
            if (q > 0) {
                qreal& adjustment = pair[before * count + s];
                if (std::isnan(adjustment)) {
                    const QChar ends[] = {characters[before], characters[s]};
                    const QString two(ends, 2);
                    adjustment = metrics.horizontalAdvance(two) - advance[before] - advance[s];
                }
                length += adjustment;
            }
            before = s;
        }
        reckoned[static_cast<std::size_t>(i)] = length;
        greatest = std::max(greatest, length);
    }
    // The texts near the top, each measured whole unless an earlier one had the same reckoning.
    qreal longest = -std::numeric_limits<qreal>::infinity();
    qsizetype at = -1;
    std::unordered_set<qreal> measured;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const qreal length = reckoned[static_cast<std::size_t>(i)];
        if (length < greatest - kReckoningSlack) {
            continue;
        }
        if (!measured.insert(length).second) {
            continue;
        }
        const qreal exact = metrics.horizontalAdvance(texts[i]);
        if (exact > longest) {
            longest = exact;
            at = i;
        }
    }
    return at;
}
