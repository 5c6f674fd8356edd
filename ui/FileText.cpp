/*
 * Goes through UTF-8 because that is what QString::fromStdString decodes.
 */
#include "ui/FileText.h"
#include "book/Windows1252.h"

QString FileTextToQString(std::string_view bytes) {
    return QString::fromStdString(Windows1252ToUtf8(bytes));
}
