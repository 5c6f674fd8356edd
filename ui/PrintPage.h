#pragma once
#include <QString>

class QPrinter;

// Prints HTML on one page of the printer: laid out on the page's width in points, the sizes the text is
// written in, and shrunk to the page when it is longer, rather than cut onto a second page.
void PrintOnOnePage(QPrinter& printer, const QString& html);
