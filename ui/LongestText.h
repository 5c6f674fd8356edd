#pragma once
#include <QFontMetricsF>
#include <QStringList>

// The position of the first of the texts whose advance (QFontMetricsF::horizontalAdvance) is the greatest,
// or -1 when there are none. Shaping every text would cost the most when there are tens of thousands: each
// text's advance is first reckoned from its characters' advances and the adjustments of its adjacent pairs
// (kerning, two-letter ligatures), each measured once, and only the texts that come near the greatest
// reckoning are measured whole; among texts of the same reckoning, the first stands for them all.
qsizetype LongestText(const QStringList& texts, const QFontMetricsF& metrics);
