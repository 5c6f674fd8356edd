// The training and generator handlers of the real window on the real cocktail book, charts and progress
// bars included, on the offscreen platform unless another one is asked for.
#include "LargeFolder.h"
#include "neural/Random.h"
#include "ui/CalvoraApplication.h"
#include "ui/DlgMain.h"
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A private copy of the real book's two files, removed at the end.
class BookCopy {
public:
    BookCopy() {
        for (const char* name : {"ingredients.txt", "cocktails.txt"}) {
            std::filesystem::copy_file(std::filesystem::path(CALVORA_BENCH_BOOK) / name, Path() / name);
        }
    }
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TemporaryFolder folder_;
};

BookCopy* book = nullptr;
TFrmMain* window = nullptr;

// The process's highest resident memory so far, in megabytes: a whole handler's peak when the
// benchmark runs alone in its process (--benchmark_filter with one size).
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process's resident memory now, in megabytes.
double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lets the window repaint what a handler changed, as the event loop does once the handler returns.
void Repaint() {
    QCoreApplication::processEvents();
}

// Brings a tab to the front, so that its progress bar paints as it would for the user.
void ShowTab(int index) {
    window->PCont->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

void BM_WindowRatingRun(benchmark::State& state) {
    ShowTab(0);
    window->EdNbIt->setText(QStringLiteral("500"));
    for (auto _ : state) {
        window->Button1Click();
        Repaint();
    }
    state.counters["points"] = static_cast<double>(window->Series1->count());
}

void BM_WindowTasteRun(benchmark::State& state) {
    ShowTab(0);
    window->EdNbIt->setText(QStringLiteral("500"));
    for (auto _ : state) {
        window->Button2Click();
        Repaint();
    }
}

// Default generation: "2000" tries, "3" lines, wanted rating 50, no box ticked.
void BM_WindowGeneration(benchmark::State& state) {
    if (!window->RnaNotesOk) {
        window->Button1Click();
    }
    if (!window->RnaGoutOk) {
        window->Button2Click();
    }
    ShowTab(2);
    window->EdNbCombinaisons->setText(QStringLiteral("2000"));
    window->EdNbIngredients->setText(QStringLiteral("3"));
    for (auto _ : state) {
        window->BtnGenererCocktailClick();
        Repaint();
    }
    state.counters["points"] = static_cast<double>(window->Series3->count());
    state.counters["gated"] = static_cast<double>(window->Series2->count());
}

// A generation of range(0) tries through the handler ("3" lines, wanted rating range(1), no box ticked),
// then the window's repaint and both charts painted, as the user sees them when the run ends.
void BM_WindowGenerationTries(benchmark::State& state) {
    if (!window->RnaNotesOk) {
        window->Button1Click();
    }
    if (!window->RnaGoutOk) {
        window->Button2Click();
    }
    ShowTab(2);
    window->EdNbCombinaisons->setText(QString::number(state.range(0)));
    window->EdNbIngredients->setText(QStringLiteral("3"));
    window->TbNoteVoulue->setValue(static_cast<int>(state.range(1)));
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        window->BtnGenererCocktailClick();
        QCoreApplication::processEvents();
        window->Chart2->grab();
        window->Chart3->grab();
    }
    state.counters["points"] = static_cast<double>(window->Series3->count());
    state.counters["gated"] = static_cast<double>(window->Series2->count());
    state.counters["start_MB"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
    window->TbNoteVoulue->setValue(50);
}

// Both curves of the training tab replaced by range(0) values each, then painted.
void BM_ChartLines(benchmark::State& state) {
    std::vector<float> means(static_cast<std::size_t>(state.range(0)));
    std::vector<float> spreads(means.size());
    for (std::size_t i = 0; i < means.size(); ++i) {
        means[i] = 0.5f / static_cast<float>(1 + i % 1000);
        spreads[i] = 0.9f / static_cast<float>(1 + i % 700);
    }
    ShowTab(0);
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        window->ReplaceValues(window->Series1, means);
        window->ReplaceValues(window->Series5, spreads);
        QCoreApplication::processEvents();
        window->Chart1->grab();
    }
    state.counters["start_MB"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The parts of a generation that the window adds: 2000 advances of the progress bar, and the points.
void BM_ProgressBarAdvances(benchmark::State& state) {
    ShowTab(2);
    QProgressBar* bar = window->PbGenerationCock;
    for (auto _ : state) {
        bar->setValue(0);
        bar->setRange(0, 2000);
        for (int i = 1; i <= 2000; ++i) {
            bar->setValue(bar->value() + 1);
        }
        bar->setValue(0);
    }
}

void BM_ChartPoints(benchmark::State& state) {
    std::vector<float> ratings(2000);
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        ratings[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    }
    const std::vector<float> distances(ratings.begin(), ratings.begin() + 1000);
    ShowTab(2);
    for (auto _ : state) {
        window->ReplaceValues(window->Series3, ratings);
        window->ReplaceValues(window->Series2, distances);
    }
}

// "Maj" on the usage tab: the count over the book and the chart's bars, marks and arrows, painted.
void BM_WindowUsage(benchmark::State& state) {
    ShowTab(3);
    for (auto _ : state) {
        window->BtnMajFreqIngreClick();
        window->ChFreqIngre->grab();
    }
    state.counters["bars"] = static_cast<double>(window->ShownUsageBars().size());
}

// The large book's folder and window, made by the first benchmark that needs them and taken down by main
// while the application still exists (a window destroyed after it crashes the exit).
std::unique_ptr<LargeFolder> largeFolder;
std::unique_ptr<TFrmMain> largeWindow;

// A window over 65,535 synthetic ingredients (the most a catalogue may hold) and 20,000 cocktails, on
// its usage tab; built once, outside the timing.
TFrmMain& LargeWindow() {
    if (!largeWindow) {
        largeFolder = std::make_unique<LargeFolder>(65535, 20000);
        largeWindow = std::make_unique<TFrmMain>(largeFolder->Path());
        largeWindow->show();
        largeWindow->PCont->setCurrentIndex(3);
        QCoreApplication::processEvents();
    }
    return *largeWindow;
}

// "Maj" on the usage tab of the large window: the count over the book, then the chart, painted.
void BM_WindowUsageLarge(benchmark::State& state) {
    TFrmMain* large = &LargeWindow();
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        large->BtnMajFreqIngreClick();
        QCoreApplication::processEvents();
        large->ChFreqIngre->grab();
    }
    state.counters["bars"] = static_cast<double>(large->ShownUsageBars().size());
    state.counters["start_MB"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The chart's share of the above: the 65,535 bars given to the usage chart again, painted.
void BM_UsageChartLarge(benchmark::State& state) {
    TFrmMain& large = LargeWindow();
    large.BtnMajFreqIngreClick();
    const std::vector<IngredientBar> bars = large.ShownUsageBars();
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        large.SetUsageBars(bars);
        QCoreApplication::processEvents();
        large.ChFreqIngre->grab();
    }
    state.counters["bars"] = static_cast<double>(bars.size());
    state.counters["start_MB"] = before;
    state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace

BENCHMARK(BM_WindowUsage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressBarAdvances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPoints)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WindowRatingRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowTasteRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowGeneration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowGenerationTries)
    ->Args({20000, 50})
    ->Args({50000, 50})
    ->Args({1000000, 50})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartLines)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowUsageLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageChartLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    CalvoraApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // One second for the clock: every process trains the same networks and draws the same candidates,
    // so that two builds compare run for run.
    SetSecondsClock([] { return int64_t{1'700'000'000}; });
    BookCopy copy;
    book = &copy;
    auto shown = std::make_unique<TFrmMain>(copy.Path());
    window = shown.get();
    window->show();
    QCoreApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    largeWindow.reset();
    largeFolder.reset();
    return 0;
}
