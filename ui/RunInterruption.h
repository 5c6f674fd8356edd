#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

class QProgressBar;
class QWidget;

// The tip of the training tab's progress bar: Escape stops a training run, which leaves it untrained.
QString TrainingStopHint();
// The tip of the generator tab's progress bar: Escape stops a generation, which keeps its best so far.
QString GenerationStopHint();

// What a training or generation run lets through while it holds the window's thread. The window stays
// frozen as before: every input of the user (mouse, keys, wheel, touch, drops) is swallowed, in every
// window of the program, but for a modal box opened during the run. Escape, and closing the main window, ask
// the run to stop after its current pass or try; a close asked so is made once the run has ended. Pending
// events are let through every few tens of milliseconds, so that these are seen and the window repaints (it
// shows its state from before the run, which the run changes only once it ends, and the moving progress bar).
class RunInterruption : public QObject {
public:
    // Time between two looks at the pending events.
    static constexpr std::chrono::milliseconds kLookInterval{30};
    // How long a run goes before the progress bar says that Escape stops it.
    static constexpr std::chrono::milliseconds kHintDelay{1000};

    // For a run of the main window whose progress bar is `bar`; `hint` says how to stop it (French).
    RunInterruption(QWidget* window, QProgressBar* bar, QString hint);
    ~RunInterruption() override;
    RunInterruption(const RunInterruption&) = delete;
    RunInterruption& operator=(const RunInterruption&) = delete;

    // Starts swallowing the user's input: the run's passes or tries begin.
    void Arm();
    // Lets the pending events through when their time has come; returns whether the run should stop.
    bool StopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    // Whether watched belongs to a modal box opened since the run began.
    bool InBoxOpenedDuringRun(QObject* watched) const;

    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
    QString hint_;
    // The modal box already open when the run began, if any (its input is swallowed as the rest).
    QPointer<QWidget> modalAtStart_;
    bool armed_ = false;
    bool stop_ = false;
    bool closeAsked_ = false;
    bool hintShown_ = false;
    Clock::time_point started_;
    Clock::time_point nextLook_;
};
