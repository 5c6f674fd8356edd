#pragma once
#include "learning/ModelReport.h"
#include <QDialog>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

class QChartView;
class QLabel;
class QLineSeries;
class QLogValueAxis;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QValueAxis;
class TFrmMain;

// "Qualité des réseaux", a window of its own beside the main one, which stays usable meanwhile. It runs
// the model report on a worker thread over a copy of the book taken when the report starts, and shows
// for each network its errors per pass on unseen and on learned cocktails against the book's average,
// a sentence and the figures, and the cocktails the rating network predicts worst. Every control carries
// its name as its objectName.
class TFrmQualite : public QDialog {
    Q_OBJECT
public:
    // The window is the one whose book is reported and whose EdNbIt the "Utiliser" buttons fill.
    explicit TFrmQualite(TFrmMain& window);
    // Cancels a running report and waits for its thread.
    ~TFrmQualite() override;

    // Takes the window's typed pass count + 1 (501 when it holds no whole number) and starts a report.
    void StartFromWindow();
    // Whether a report is running.
    bool Running() const { return running_; }
    // The report shown, or none (before the first, while one runs, after a cancel).
    const ModelReport* Shown() const { return shown_ ? &*shown_ : nullptr; }

    // One network's part of the window.
    struct NetworkPanel {
        QChartView* chart = nullptr;
        QLineSeries* heldOut = nullptr;
        QLineSeries* training = nullptr;
        QLineSeries* baseline = nullptr;
        QValueAxis* passes = nullptr;
        QLogValueAxis* errors = nullptr;
        QLabel* sentence = nullptr;
        QLabel* figures = nullptr;
        QPushButton* usePasses = nullptr;
    };

    QSpinBox* EdNbPasses = nullptr;
    QPushButton* BtnLancer = nullptr;
    QProgressBar* PbRapport = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QLabel* LblEtat = nullptr;
    QLabel* LblAvertissement = nullptr;
    // The rating network (ChNotes, SerieInconnusNotes, ..., BtnPassesNotes) and the taste network (..Gout).
    NetworkPanel Notes;
    NetworkPanel Gout;
    // The predictor's block: its sentences for the Note and the tastes, and its errors on what it learned.
    QLabel* LblPredicteurNote = nullptr;
    QLabel* LblPredicteurGout = nullptr;
    QLabel* LblPredicteurAppris = nullptr;
    QTreeWidget* LstPiresCocktails = nullptr;

public slots:
    // Starts a report with the passes of EdNbPasses on the book as it is now.
    void BtnLancerClick();
    // Stops the running report; nothing of it is shown.
    void BtnAnnulerClick();
    // Types the rating network's best pass count - 1 into the window's EdNbIt (a run does typed + 1).
    void BtnPassesNotesClick();
    // The same with the taste network's.
    void BtnPassesGoutClick();

protected:
    // Closing the window, by its title bar or by Escape, cancels a running report.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // How a report's thread ended.
    struct Outcome {
        std::optional<ModelReport> report;
        std::exception_ptr error;
    };

    NetworkPanel BuildPanel(const QString& title, const char* suffix);
    void Start(int32_t passes);
    void Ended(const std::shared_ptr<Outcome>& outcome);
    void Clear();
    void Show(ModelReport report);
    void ShowNetwork(NetworkPanel& panel, const NetworkQuality& quality);
    void ShowProgress();
    void UsePasses(const NetworkQuality& quality);
    void StopWorker();

    TFrmMain& window_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<uint64_t> done_{0};
    std::atomic<uint64_t> total_{0};
    QTimer* progressTimer_ = nullptr;
    std::optional<ModelReport> shown_;
    bool running_ = false;
};
