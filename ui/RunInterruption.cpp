#include "ui/RunInterruption.h"
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Events that the user's hand makes, which a running window must not act on.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
        return true;
    default:
        return false;
    }
}

// The pointer entering or leaving a widget, which would light it up. The windows still see theirs, by
// which Qt keeps track of the widget under the pointer.
bool IsHover(QEvent::Type type) {
    return type == QEvent::Enter || type == QEvent::Leave || type == QEvent::HoverEnter ||
           type == QEvent::HoverMove || type == QEvent::HoverLeave;
}

} // namespace

QString TrainingStopHint() {
    return QStringLiteral("Échap interrompt l'équilibrage en cours : le réseau reste alors à équilibrer.");
}

QString GenerationStopHint() {
    return QStringLiteral(
        "Échap interrompt la génération en cours : le meilleur cocktail trouvé jusque-là est gardé.");
}

RunInterruption::RunInterruption(QWidget* window, QProgressBar* bar, QString hint)
    : window_(window), bar_(bar), hint_(std::move(hint)) {}

RunInterruption::~RunInterruption() {
    if (!armed_) {
        return;
    }
    // Input that came while the run ended is swallowed too: nothing the user did during the run acts.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
    if (hintShown_) {
        QToolTip::hideText();
    }
    if (closeAsked_ && window_) {
        QMetaObject::invokeMethod(
            window_.data(),
            [window = window_] {
                if (window) {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    }
}

void RunInterruption::Arm() {
    if (armed_) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    armed_ = true;
    modalAtStart_ = QApplication::activeModalWidget();
    started_ = Clock::now();
    nextLook_ = started_ + kLookInterval;
}

bool RunInterruption::StopRequested() {
    if (!armed_ || stop_) {
        return stop_;
    }
    const Clock::time_point now = Clock::now();
    if (now < nextLook_) {
        return false;
    }
    if (!hintShown_ && now - started_ >= kHintDelay && bar_ && bar_->isVisible()) {
        hintShown_ = true;
        QToolTip::showText(bar_->mapToGlobal(QPoint(0, -2 * bar_->height())), hint_, bar_);
    }
    QCoreApplication::processEvents();
    // Counted from the end of the look, so that slow repaints still leave the run its share.
    nextLook_ = Clock::now() + kLookInterval;
    return stop_;
}

bool RunInterruption::InBoxOpenedDuringRun(QObject* watched) const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == modalAtStart_) {
        return false;
    }
    if (const auto* widget = qobject_cast<QWidget*>(watched)) {
        return widget->window() == modal;
    }
    return watched == modal->windowHandle();
}

bool RunInterruption::eventFilter(QObject* watched, QEvent* event) {
    // A box that another window of the program opens during the run (the model report's message) takes the
    // user's answer, Escape included: swallowed, it could never be closed and the run would never go on.
    if (InBoxOpenedDuringRun(watched)) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop_ = true;
        return true;
    }
    if (type == QEvent::Close) {
        if (window_ && (watched == window_.data() || watched == window_->windowHandle())) {
            stop_ = true;
            closeAsked_ = true;
            event->ignore();
            return true;
        }
        // The other windows of the program stay open; the program's own closing of a window (a tip that
        // fades) goes on.
        if (event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (IsHover(type)) {
        return !watched->isWindowType();
    }
    return IsUserInput(type);
}
