// Handlers of the training, generator and usage tabs.
#include "learning/GenerationRun.h"
#include "learning/TrainingRun.h"
#include "learning/UsableProcessors.h"
#include "learning/Usage.h"
#include "neural/Random.h"
#include "ui/DlgMain.h"
#include "ui/FileText.h"
#include "ui/GeneratorWanted.h"
#include "ui/IngredientRows.h"
#include "ui/Messages.h"
#include "ui/RunInterruption.h"
#include "ui/WholeNumber.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>
#include <stdexcept>

namespace {

// A progress bar refusing a negative maximum, with the toolkit's French text.
class ProgressRangeError : public std::runtime_error {
public:
    ProgressRangeError() : std::runtime_error("Propriété TProgressBar hors limites") {}
};

// Sets a progress bar's maximum as the training and generation runs need it. A negative maximum is
// refused with an error. A maximum of 0 is shown as an empty bar: Qt would draw a busy indicator.
void SetProgressMaximum(QProgressBar* bar, int32_t maximum) {
    if (maximum < 0) {
        throw ProgressRangeError();
    }
    bar->setRange(0, std::max(maximum, 1));
}

// Advances a progress bar by one position; the bar repaints itself when its drawing changes.
void Advance(QProgressBar* bar) {
    bar->setValue(bar->value() + 1);
}

int32_t TypedWholeNumber(const QLineEdit* edit) {
    return ParseWholeNumber(edit->text().toStdString());
}

// The training tab as a training run sees it. Points are gathered during the run and added in one
// batch when it ends, however it ends. Escape or the window's close button stops the run after a pass.
class WindowTrainingView : public TrainingView {
public:
    explicit WindowTrainingView(TFrmMain& window)
        : window_(window), interruption_(&window, window.PbEquilibrage, TrainingStopHint()) {}

    void Tell(const std::string& message) override { ShowMessage(QString::fromStdString(message)); }
    int32_t TypedPasses() override { return TypedWholeNumber(window_.EdNbIt); }
    // The curves are cleared when the points are added: the window does not repaint in between.
    void ClearCurves() override {
        means_.clear();
        spreads_.clear();
        cleared_ = true;
    }
    void StartProgress(int32_t passes) override {
        SetProgressMaximum(window_.PbEquilibrage, passes);
        window_.PbEquilibrage->setValue(0);
        interruption_.Arm();
    }
    void PassDone(const PassReport& report) override {
        Advance(window_.PbEquilibrage);
        means_.push_back(report.mean);
        spreads_.push_back(report.spread);
    }
    bool StopRequested() override { return interruption_.StopRequested(); }
    void SetTitle(const std::string& title) override {
        window_.SetChartTitle(window_.Chart1, QString::fromStdString(title));
    }
    void EndProgress() override { window_.PbEquilibrage->setValue(0); }

    // Replaces the points of both curves by the gathered ones, once they were cleared.
    void Flush() {
        if (cleared_) {
            window_.ReplaceValues(window_.Series1, means_);
            window_.ReplaceValues(window_.Series5, spreads_);
        }
    }

private:
    TFrmMain& window_;
    RunInterruption interruption_;
    bool cleared_ = false;
    std::vector<float> means_;
    std::vector<float> spreads_;
};

// The generator tab as a generation run sees it; points are added in one batch as for training, and
// the run stops after a try as a training run does after a pass.
class WindowGenerationView : public GenerationView {
public:
    explicit WindowGenerationView(TFrmMain& window)
        : window_(window), interruption_(&window, window.PbGenerationCock, GenerationStopHint()) {}

    void Tell(const std::string& message) override { ShowMessage(QString::fromStdString(message)); }
    int32_t TypedLines() override { return TypedWholeNumber(window_.EdNbIngredients); }
    WantedPositions Wanted() override { return GeneratorTabWanted(window_); }
    int32_t TypedTries() override { return TypedWholeNumber(window_.EdNbCombinaisons); }
    // The charts are cleared when the points are added, in one change of each series: the window does
    // not repaint in between.
    void ClearPoints() override {
        ratings_.clear();
        distances_.clear();
        cleared_ = true;
    }
    void StartProgress(int32_t tries) override {
        window_.PbGenerationCock->setValue(0);
        SetProgressMaximum(window_.PbGenerationCock, tries);
        interruption_.Arm();
    }
    void Rated(float rating) override { ratings_.push_back(rating); }
    void Measured(float distance) override { distances_.push_back(distance); }
    void TryDone(const TryReport&) override { Advance(window_.PbGenerationCock); }
    bool StopRequested() override { return interruption_.StopRequested(); }
    void EndProgress() override { window_.PbGenerationCock->setValue(0); }
    void ShowResult(const std::vector<GeneratedRow>& rows) override {
        QTreeWidget* list = window_.LstGeneratedCocktail;
        list->clear();
        for (const GeneratedRow& row : rows) {
            AppendIngredientRow(list, row.nom, row.percent, row.id);
        }
    }

    // Replaces the points of both charts by the gathered ones, once they were cleared.
    void Flush() {
        if (cleared_) {
            window_.ReplaceValues(window_.Series3, ratings_);
            window_.ReplaceValues(window_.Series2, distances_);
        }
    }

private:
    TFrmMain& window_;
    RunInterruption interruption_;
    bool cleared_ = false;
    std::vector<float> ratings_;
    std::vector<float> distances_;
};

// Runs a training or generation run and charts its gathered points on every way out.
template <class View, class Run> void RunCharted(View& view, Run&& run) {
    try {
        run();
    } catch (...) {
        view.Flush();
        throw;
    }
    view.Flush();
}

} // namespace

void TFrmMain::Button1Click() {
    WindowTrainingView view(*this);
    const uint32_t threads = TrainingThreads();
    RunCharted(view, [&] {
        RunTraining(TrainingKind::Rating, catalogue_, book_, RnaNotes, RnaNotesOk, view, CocktailsLeftOut(), threads);
    });
}

void TFrmMain::Button2Click() {
    WindowTrainingView view(*this);
    const uint32_t threads = TrainingThreads();
    RunCharted(view, [&] {
        RunTraining(TrainingKind::Taste, catalogue_, book_, RnaGout, RnaGoutOk, view, CocktailsLeftOut(), threads);
    });
}

uint32_t TFrmMain::TrainingThreads() const {
    return PlusieursProcesseurs1 && PlusieursProcesseurs1->isChecked() ? LearningThreads() : 1;
}

void TFrmMain::BtnGenererCocktailClick() {
    WindowGenerationView view(*this);
    const GenerationNetworks networks{RnaNotes.get(), RnaNotesOk, RnaGout.get(), RnaGoutOk};
    RunCharted(view, [&] { RunGeneration(networks, catalogue_, view); });
}

void TFrmMain::BtnValiderCocktailClick() {
    // All six ratings 0, unlike a composed cocktail.
    AddCocktailFromRows(EdTitreCocktailGenere->text(), LstGeneratedCocktail,
                        QStringLiteral("Donner un nom au cocktail"), QStringLiteral("Generer un cocktail"),
                        Cocktail{});
}

void TFrmMain::BtnMajFreqIngreClick() {
    CountUsage(catalogue_, book_);
    SetUsageBars(IngredientBars(catalogue_, ProgramRandom()));
}

void TFrmMain::LstIngredientsClick() {
    const std::optional<std::vector<bool>> selection =
        MakeableSelection(catalogue_, book_, IngredientSelectionFlags());
    if (selection) {
        SetBookSelection(*selection);
    }
}
