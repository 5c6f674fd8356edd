/*
 * Shows the window's messages, errors and questions in modal boxes, or hands them to the static
 * functions of MessageSeams. ShowMessage, ShowError and AskQuestion each look at their own seam
 * first, and one that is set replaces the box entirely. ShowException turns an exception into a
 * text and goes through ShowError, so it follows the same path.
 */
#include "ui/Messages.h"
#include "learning/MemoryCheck.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <new>

std::function<void(const QString&)> MessageSeams::Information;
std::function<void(const QString&)> MessageSeams::Error;
std::function<int(const QString&, const QStringList&)> MessageSeams::Question;

QString TitleFromProgramName(const QString& fileName) {
    // "CALVORA.bin" gives "CALVORA" here and "Calvora" below. Without a dot, indexOf gives -1 and
    // left(-1) keeps the whole name.
    QString title = fileName.left(fileName.indexOf(QLatin1Char('.')));
    if (title.size() > 1) {
        title = title.left(1) + title.mid(1).toLower();
    }
    return title;
}

QString ApplicationTitle() {
    return TitleFromProgramName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString WithFullStop(const QString& text) {
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text) {
    if (MessageSeams::Information) {
        MessageSeams::Information(text);
        return;
    }
    ShowBox(QMessageBox::NoIcon, text);
}

void ShowError(const QString& text) {
    const QString shown = WithFullStop(text);
    if (MessageSeams::Error) {
        MessageSeams::Error(shown);
        return;
    }
    ShowBox(QMessageBox::Critical, shown);
}

int AskQuestion(const QString& text, const QStringList& answers, int escape) {
    if (MessageSeams::Question) {
        return MessageSeams::Question(text, answers);
    }
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton);
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers) {
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    }
    // An escape outside the answers, such as -1, ties no button to the Escape key; Qt then applies
    // its own rules.
    if (escape >= 0 && escape < buttons.size()) {
        box.setEscapeButton(buttons.at(escape));
    }
    box.exec();
    // Buttons were appended in the order of answers, so the position found is the answer's index;
    // a box closed without one of them gives -1, hence escape.
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? escape : static_cast<int>(chosen);
}

void ShowException(std::exception_ptr error) {
    // The exception must not be null, as rethrow_exception requires. The handler for bad_alloc has
    // to precede the one for std::exception, its base class, or it would never run.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // The library's text ("std::bad_alloc") tells the user nothing.
        ShowError(QString::fromStdString(OutOfMemoryMessage("terminer cette opération")));
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QString());
    }
}
