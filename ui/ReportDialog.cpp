// The "Qualité des réseaux" window and the "Outils" item that opens it.
#include "ui/ReportDialog.h"

#include "knowledge/IngredientKnowledge.h"
#include "learning/MemoryCheck.h"
#include "learning/ReportText.h"
#include "learning/TrainingRun.h"
#include "ui/DlgMain.h"
#include "ui/Messages.h"
#include "ui/WholeNumber.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace {

// How often the progress bar follows the folds.
constexpr int kProgressMilliseconds = 50;
// Steps of the progress bar.
constexpr int kProgressSteps = 1000;

// Reads the bytes as UTF-8, so text in any other encoding has to be converted before it gets here.
QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// one expression. Ownership is left as it was.
template <class Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The series is created without a parent; addSeries gives it to the chart, which then deletes it.
// The axes are attached later by BuildPanel, once they exist.
QLineSeries* MakeLine(QChart* chart, const QString& name, const QString& caption, const QPen& pen) {
    auto* series = Named(new QLineSeries, name);
    series->setName(caption);
    series->setPen(pen);
    chart->addSeries(series);
    return series;
}

// The most points a curve shows: beyond that, passes are shown at even steps, the last one always.
constexpr std::size_t kMostPoints = 4000;

// The points of a curve from pass 1 on; a logarithmic axis cannot place what is not above 0.
QList<QPointF> Curve(const std::vector<double>& values) {
    // Division rounded up: up to 4000 values give step 1, 4002 give step 2. No values give step 0,
    // which is harmless below because the loop and its modulo never run.
    const std::size_t step = (values.size() + kMostPoints - 1) / kMostPoints;
    QList<QPointF> points;
    // The max keeps an empty curve from dividing by 0, and the + 1 leaves room for a last pass
    // that falls off the step: 4002 values at step 2 give 2001 points plus the last one.
    points.reserve(static_cast<qsizetype>(values.size() / std::max<std::size_t>(step, 1) + 1));
    for (std::size_t p = 0; p < values.size(); ++p) {
        const bool shown = p % step == 0 || p + 1 == values.size();
        // NaN and infinite errors are dropped as well, so a curve can hold fewer points than
        // passes, or none. ShowNetwork has to cope with an empty curve.
        if (shown && std::isfinite(values[p]) && values[p] > 0) {
            points.append(QPointF(static_cast<double>(p + 1), values[p]));
        }
    }
    return points;
}

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least `least`.
double RoundStep(double least) {
    double step = 1;
    while (step < least) {
        // The three factors lead from one power of ten to the next: 1, 2, 5, 10. For a least of
        // 83.5 the step climbs through 1, 2, 5, 10, 20 and 50 and stops at 100. A least of 1 or
        // below returns 1 at once.
        for (const double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (step >= least) {
                break;
            }
        }
    }
    return step;
}

// The label of the "Utiliser" button: "Utiliser 35 passes".
QString UseCaption(int32_t passes) {
    return Utf8("Utiliser " + PassesText(passes));
}

} // namespace

// Builds every control, then connects them, then calls Clear to set the empty state. The main
// window is the Qt parent, so it owns this dialog and deletes it at the latest when it goes
// itself.
TFrmQualite::TFrmQualite(TFrmMain& window) : QDialog(&window), window_(window) {
    // QualiteReseaux1Click finds the existing dialog by this name. If the two strings differed,
    // each click on the menu item would create another window.
    setObjectName(QStringLiteral("FrmQualite"));
    setWindowTitle(QStringLiteral("Qualité des réseaux"));
    setModal(false);
    setSizeGripEnabled(true);
    resize(1000, 820);

    auto* layout = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Passes de chaque réseau :"), this));
    EdNbPasses = Named(new QSpinBox(this), QStringLiteral("EdNbPasses"));
    // The lower bound of 1 means that BtnLancerClick cannot ask for a report without passes.
    EdNbPasses->setRange(1, std::numeric_limits<int>::max());
    EdNbPasses->setValue(kReportDefaultPasses);
    EdNbPasses->setMinimumWidth(90);
    controls->addWidget(EdNbPasses);
    BtnLancer = Named(new QPushButton(QStringLiteral("Lancer"), this), QStringLiteral("BtnLancer"));
    BtnLancer->setDefault(true);
    controls->addWidget(BtnLancer);
    PbRapport = Named(new QProgressBar(this), QStringLiteral("PbRapport"));
    // The bar counts in thousandths of the work, not in passes, so its range stays the same
    // whatever the size of the report.
    PbRapport->setRange(0, kProgressSteps);
    PbRapport->setValue(0);
    controls->addWidget(PbRapport, 1);
    BtnAnnuler = Named(new QPushButton(QStringLiteral("Annuler"), this), QStringLiteral("BtnAnnuler"));
    BtnAnnuler->setEnabled(false);
    // An auto-default button takes over the Enter key when it has the focus; without this, Enter
    // could cancel instead of going to "Lancer".
    BtnAnnuler->setAutoDefault(false);
    controls->addWidget(BtnAnnuler);
    layout->addLayout(controls);

    LblEtat = Named(new QLabel(this), QStringLiteral("LblEtat"));
    LblEtat->setWordWrap(true);
    layout->addWidget(LblEtat);
    LblAvertissement = Named(new QLabel(this), QStringLiteral("LblAvertissement"));
    LblAvertissement->setWordWrap(true);
    LblAvertissement->setStyleSheet(QStringLiteral("color: #b00000;"));
    LblAvertissement->hide();
    layout->addWidget(LblAvertissement);

    auto* networks = new QHBoxLayout;
    Notes = BuildPanel(QStringLiteral("Réseau des notes"), "Notes");
    Gout = BuildPanel(QStringLiteral("Réseau du goût"), "Gout");
    // The panel keeps no pointer to its group box; the chart view was created inside it, so its
    // parent widget is that box.
    networks->addWidget(Notes.chart->parentWidget());
    networks->addWidget(Gout.chart->parentWidget());
    layout->addLayout(networks, 1);

    auto* predictor =
        Named(new QGroupBox(Utf8(PredictorHeading()), this), QStringLiteral("GroupBoxPredicteur"));
    auto* predictorLayout = new QVBoxLayout(predictor);
    // Each pair holds the address of a member pointer, so the loop fills the members themselves.
    // The order of the pairs is the order of the labels on screen.
    for (auto [label, name] : {std::pair{&LblPredicteurNote, "LblPredicteurNote"},
                               std::pair{&LblPredicteurGout, "LblPredicteurGout"},
                               std::pair{&LblPredicteurAppris, "LblPredicteurAppris"}}) {
        *label = Named(new QLabel(predictor), QString::fromLatin1(name));
        (*label)->setWordWrap(true);
        predictorLayout->addWidget(*label);
    }
    QFont bold = LblPredicteurNote->font();
    bold.setBold(true);
    LblPredicteurNote->setFont(bold);
    LblPredicteurGout->setFont(bold);
    layout->addWidget(predictor);

    auto* worst =
        Named(new QGroupBox(QStringLiteral("Les dix cocktails les moins bien prédits par le réseau des "
                                           "notes (chacun par le réseau qui ne l'a pas appris)"),
                            this),
              QStringLiteral("GroupBoxPires"));
    auto* worstLayout = new QVBoxLayout(worst);
    LstPiresCocktails = Named(new QTreeWidget(worst), QStringLiteral("LstPiresCocktails"));
    LstPiresCocktails->setHeaderLabels({QStringLiteral("Cocktail"), QStringLiteral("Note"),
                                        QStringLiteral("Prédiction"), QStringLiteral("Écart")});
    LstPiresCocktails->setRootIsDecorated(false);
    LstPiresCocktails->setSelectionMode(QAbstractItemView::NoSelection);
    QHeaderView* header = LstPiresCocktails->header();
    // With the last section stretching, the error column would take the spare width; it goes to
    // the cocktail's name instead, and the three number columns stay at 90 pixels.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, 90);
    }
    // Room for the ten rows and the header.
    const int row = LstPiresCocktails->fontMetrics().height() + 1;
    // Eleven lines are ten rows and the header. With a font height of 16 and a frame of 1, row is
    // 17 and the height is 11 * 17 + 2 + 6 = 195 pixels.
    LstPiresCocktails->setFixedHeight(11 * row + 2 * LstPiresCocktails->frameWidth() + 6);
    worstLayout->addWidget(LstPiresCocktails);
    layout->addWidget(worst);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &TFrmQualite::ShowProgress);
    // Wraps a handler into a slot that runs it through RunGuarded. The slot captures the handler
    // by value because it outlives this constructor, where the lambda and its parameter are local.
    auto guarded = [this](void (TFrmQualite::*handler)()) {
        return [this, handler] { RunGuarded([&] { (this->*handler)(); }); };
    };
    connect(BtnLancer, &QPushButton::clicked, this, guarded(&TFrmQualite::BtnLancerClick));
    connect(BtnAnnuler, &QPushButton::clicked, this, guarded(&TFrmQualite::BtnAnnulerClick));
    connect(Notes.usePasses, &QPushButton::clicked, this, guarded(&TFrmQualite::BtnPassesNotesClick));
    connect(Gout.usePasses, &QPushButton::clicked, this, guarded(&TFrmQualite::BtnPassesGoutClick));
    // Has to come last: it touches both panels, the labels and the list, which must all exist by
    // now.
    Clear();
}

// The worker writes to the atomics of this object, and destroying a std::thread that is still
// joinable ends the program. The thread must therefore be joined before the members go.
TFrmQualite::~TFrmQualite() {
    StopWorker();
}

// Builds one network's group box and returns plain pointers into it. Qt owns what they point to:
// the box owns the widgets, the chart its series and axes. The suffix ends every object name,
// which keeps the two panels' names apart.
TFrmQualite::NetworkPanel TFrmQualite::BuildPanel(const QString& title, const char* suffix) {
    const QString name = QString::fromLatin1(suffix);
    auto* box = Named(new QGroupBox(title, this), QStringLiteral("GroupBox") + name);
    auto* layout = new QVBoxLayout(box);
    NetworkPanel panel;
    panel.chart = Named(new QChartView(box), QStringLiteral("Ch") + name);
    panel.chart->setRenderHint(QPainter::Antialiasing);
    panel.chart->setMinimumHeight(280);
    QChart* chart = panel.chart->chart();
    chart->setTitle(QStringLiteral("Erreur moyenne par passe"));
    chart->setMargins(QMargins(2, 2, 2, 2));
    // The axes' numbers as French writes them: "0,01", "1 000". Localised labels take only formats with
    // a precision ("%.0f", not "%d").
    chart->setLocale(QLocale(QLocale::French, QLocale::France));
    chart->setLocalizeNumbers(true);
    panel.heldOut = MakeLine(chart, QStringLiteral("SerieInconnus") + name,
                             QStringLiteral("Cocktails inconnus"), QPen(QColor(200, 0, 0), 2));
    panel.training = MakeLine(chart, QStringLiteral("SerieAppris") + name, QStringLiteral("Cocktails appris"),
                              QPen(QColor(0, 70, 200), 2));
    QPen dashed(QColor(0, 120, 0), 2);
    dashed.setStyle(Qt::DashLine);
    panel.baseline =
        MakeLine(chart, QStringLiteral("SerieMoyenne") + name, QStringLiteral("Moyenne du livre"), dashed);
    panel.passes = Named(new QValueAxis, QStringLiteral("AxePasses") + name);
    panel.passes->setTitleText(QStringLiteral("Passes"));
    panel.passes->setLabelFormat(QStringLiteral("%.0f"));
    // Ticks at round pass counts, from 0 on.
    panel.passes->setTickType(QValueAxis::TicksDynamic);
    // The range starts at 1, so ticks counted from there would fall on 101, 201 and so on; counted
    // from 0 they fall on 100, 200. ShowNetwork sets the interval.
    panel.passes->setTickAnchor(0);
    chart->addAxis(panel.passes, Qt::AlignBottom);
    panel.errors = Named(new QLogValueAxis, QStringLiteral("AxeErreurs") + name);
    panel.errors->setBase(10);
    panel.errors->setLabelFormat(QStringLiteral("%.6g"));
    panel.errors->setMinorTickCount(8);
    chart->addAxis(panel.errors, Qt::AlignLeft);
    // Attaching works only when the series and the axis are both in the chart already, hence this
    // loop after the two addAxis calls. A series left unattached would not follow the ranges set
    // in ShowNetwork.
    for (QLineSeries* series : {panel.heldOut, panel.training, panel.baseline}) {
        series->attachAxis(panel.passes);
        series->attachAxis(panel.errors);
    }
    layout->addWidget(panel.chart, 1);
    panel.sentence = Named(new QLabel(box), QStringLiteral("LblPhrase") + name);
    panel.sentence->setWordWrap(true);
    QFont bold = panel.sentence->font();
    bold.setBold(true);
    panel.sentence->setFont(bold);
    layout->addWidget(panel.sentence);
    panel.figures = Named(new QLabel(box), QStringLiteral("LblChiffres") + name);
    panel.figures->setWordWrap(true);
    layout->addWidget(panel.figures);
    panel.usePasses = Named(new QPushButton(box), QStringLiteral("BtnPasses") + name);
    panel.usePasses->setAutoDefault(false);
    panel.usePasses->setToolTip(QStringLiteral("Inscrit ce nombre de passes pour les apprentissages de "
                                               "l'onglet « Equilibrage RNA »"));
    layout->addWidget(panel.usePasses, 0, Qt::AlignLeft);
    return panel;
}

void TFrmQualite::StartFromWindow() {
    int32_t passes = kReportDefaultPasses;
    try {
        // The max lifts a typed zero or negative number to one pass, the least the spin box
        // accepts.
        passes = std::max(PassCount(ParseWholeNumber(window_.EdNbIt->text().toStdString())), 1);
    } catch (const WholeNumberError&) {
        // Not a whole number: the default count, as typed by default.
    }
    EdNbPasses->setValue(passes);
    Start(passes);
}

void TFrmQualite::BtnLancerClick() {
    Start(EdNbPasses->value());
}

// Runs on the window's thread: checks the plan, clears the old report, copies the book, then
// launches the worker. Each early return leaves running_ false and the buttons as they were, so
// another start stays possible.
void TFrmQualite::Start(int32_t passes) {
    // Besides ignoring a second request, this protects worker_: assigning to a std::thread that is
    // still joinable ends the program. Ended joins the thread before it resets running_.
    if (running_) {
        return;
    }
    ReportOptions options;
    options.passes = passes;
    // The cocktails "à noter" are learned by nothing: the report leaves them out.
    const std::vector<bool> leftOut = window_.CocktailsLeftOut();
    const ReportPlan plan =
        PlanReport(window_.Catalogue().Count(), LearnedCount(window_.Book().Count(), leftOut), options);
    // Tested before Clear, so a refused start leaves the report already on screen in place.
    if (plan.refusal) {
        ShowMessage(Utf8(*plan.refusal));
        return;
    }
    options.threads = plan.threads;
    Clear();
    // Shared with the worker's lambda, which keeps the copy alive after Start returns. The worker
    // never reads the main window's own book, which the user may go on editing.
    auto book = std::make_shared<ReportBook>();
    try {
        *book = CopyReportBook(window_.Catalogue(), window_.Book(), window_.Facts(), leftOut);
    } catch (const std::bad_alloc&) {
        ShowMessage(Utf8(OutOfMemoryMessage(kReportTask)));
        return;
    }
    // Reset before the thread exists: a cancel_ left true by an earlier run would stop the new
    // one, and resetting after the launch could wipe out progress already reported.
    cancel_ = false;
    done_ = 0;
    total_ = 0;
    try {
        // The worker touches no control, since Qt widgets belong to the window's thread. It
        // reports through the atomics while it runs and through the Outcome at its end.
        worker_ = std::thread([this, book, options] {
            auto outcome = std::make_shared<Outcome>();
            try {
                outcome->report = RunModelReport(
                    *book, options,
                    [this](uint64_t done, uint64_t total) {
                        total_ = total;
                        done_ = done;
                    },
                    cancel_);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is carried
                // over to Ended, which rethrows it on the window's thread.
                outcome->error = std::current_exception();
            }
            // Delivered on the window's thread; dropped if this window is gone by then.
            QMetaObject::invokeMethod(
                this, [this, outcome] { Ended(outcome); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // std::thread throws this when no thread can be created. Nothing has been switched to the
        // running state yet, so there is nothing to undo.
        ShowMessage(QStringLiteral("Le rapport n'a pas pu démarrer : le système ne donne pas de fil "
                                   "d'exécution de plus."));
        return;
    }
    // Setting this after the launch loses nothing even if the worker finishes at once: Ended is
    // queued to this same thread and cannot run before Start has returned to the event loop.
    running_ = true;
    BtnLancer->setEnabled(false);
    EdNbPasses->setEnabled(false);
    BtnAnnuler->setEnabled(true);
    LblEtat->setText(Utf8("Rapport en cours : " + std::to_string(book->Cocktails()) + " cocktails, " +
                          std::to_string(ReportFolds(book->Cocktails())) + " plis, " + PassesText(passes) +
                          " par réseau…"));
    progressTimer_->start();
}

void TFrmQualite::BtnAnnulerClick() {
    if (running_) {
        // Only raises the flag and returns without waiting. running_ stays true until Ended
        // arrives, so no new report can start in between.
        cancel_ = true;
        BtnAnnuler->setEnabled(false);
        LblEtat->setText(QStringLiteral("Annulation…"));
    }
}

void TFrmQualite::closeEvent(QCloseEvent* event) {
    BtnAnnulerClick();
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject, not necessarily through a close event, so both overrides
// cancel. Doing it twice for one closing changes nothing.
void TFrmQualite::reject() {
    BtnAnnulerClick();
    QDialog::reject();
}

void TFrmQualite::StopWorker() {
    // Raised before the join, which blocks this thread; otherwise the wait could last as long as
    // the whole report.
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Runs on the window's thread once per launched worker. The controls return to idle first,
// whatever the outcome; then the report, the cancellation or the error is shown.
void TFrmQualite::Ended(const std::shared_ptr<Outcome>& outcome) {
    // The thread's last act was to send this: it ends at once.
    if (worker_.joinable()) {
        // Needed before the next Start, which assigns a new thread to worker_.
        worker_.join();
    }
    running_ = false;
    progressTimer_->stop();
    PbRapport->setValue(0);
    BtnLancer->setEnabled(true);
    EdNbPasses->setEnabled(true);
    BtnAnnuler->setEnabled(false);
    // Three cases: a report, an error, or neither, which means cancelled. The bar is full only
    // with a report and stays at 0 otherwise.
    if (outcome->report) {
        PbRapport->setValue(kProgressSteps);
        Show(std::move(*outcome->report));
    } else {
        LblEtat->setText(outcome->error ? QStringLiteral("Le rapport s'est arrêté sur une erreur.")
                                        : QStringLiteral("Rapport annulé."));
    }
    if (outcome->error) {
        try {
            // Rethrowing is the way to sort a stored exception by type: running out of memory gets
            // the report's own message, anything else the general one.
            std::rethrow_exception(outcome->error);
        } catch (const std::bad_alloc&) {
            ShowMessage(Utf8(OutOfMemoryMessage(kReportTask)));
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
}

void TFrmQualite::ShowProgress() {
    // Read once, so that the value tested is the value divided by. It is 0 until the worker's
    // first progress call, and the bar then stays where it is. With 30 of 120 done, the bar stands
    // at 250.
    const uint64_t total = total_;
    if (total > 0) {
        PbRapport->setValue(static_cast<int>(done_ * kProgressSteps / total));
    }
}

// Returns the window to its state without a report, for the constructor and for each new start.
// Show relies on it: it adds rows to the list without removing old ones.
void TFrmQualite::Clear() {
    shown_.reset();
    for (NetworkPanel* panel : {&Notes, &Gout}) {
        panel->heldOut->clear();
        panel->training->clear();
        panel->baseline->clear();
        panel->passes->setRange(1, 2);
        // A logarithmic axis cannot start at 0, so even the empty chart needs a lower bound above
        // it.
        panel->errors->setRange(0.01, 1);
        panel->sentence->clear();
        panel->figures->clear();
        panel->usePasses->setText(QStringLiteral("Utiliser"));
        panel->usePasses->setEnabled(false);
    }
    LblAvertissement->clear();
    LblAvertissement->hide();
    for (QLabel* label : {LblPredicteurNote, LblPredicteurGout, LblPredicteurAppris}) {
        label->clear();
    }
    LstPiresCocktails->clear();
}

void TFrmQualite::Show(ModelReport report) {
    // The report is kept because the two "Utiliser" buttons read their pass counts from it later.
    shown_ = std::move(report);
    const ModelReport& shown = *shown_;
    LblEtat->setText(Utf8("Rapport sur " + std::to_string(shown.cocktails) + " cocktails et " +
                          std::to_string(shown.ingredients) +
                          " ingrédients : chaque cocktail est prédit par le "
                          "réseau qui a appris les autres plis (validation croisée en " +
                          std::to_string(shown.folds) + " plis, " + PassesText(shown.passes) + ")."));
    // Without a warning the label stays hidden, as Clear left it.
    if (const std::optional<std::string> warning = FewCocktailsWarning(shown.cocktails)) {
        LblAvertissement->setText(Utf8(*warning));
        LblAvertissement->show();
    }
    ShowNetwork(Notes, shown.rating);
    ShowNetwork(Gout, shown.taste);
    LblPredicteurNote->setText(Utf8(PredictorSentence(TrainingKind::Rating, shown.predictor.rating)));
    LblPredicteurGout->setText(Utf8(PredictorSentence(TrainingKind::Taste, shown.predictor.taste)));
    LblPredicteurAppris->setText(Utf8(PredictorTrainingFigures(shown.predictor)));
    for (const MissedCocktail& missed : WorstPredicted(shown.rating, kWorstShown)) {
        // Giving the list as parent appends the row and hands it over to the list, so rows keep
        // the order of WorstPredicted.
        auto* item = new QTreeWidgetItem(LstPiresCocktails);
        item->setText(0, Utf8(shown.names[missed.index]));
        item->setText(1, Utf8(FrenchDecimal(static_cast<double>(missed.rating), 2)));
        item->setText(2, Utf8(FrenchDecimal(static_cast<double>(missed.predicted), 2)));
        item->setText(3, Utf8(FrenchDecimal(missed.error, 2)));
        for (int column = 1; column < 4; ++column) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void TFrmQualite::ShowNetwork(NetworkPanel& panel, const NetworkQuality& quality) {
    // Counts every pass, not the points plotted, so the axis reaches the true last pass even when
    // Curve has thinned the line or dropped points.
    const auto passes = static_cast<double>(quality.heldOut.size());
    const QList<QPointF> heldOut = Curve(quality.heldOut);
    const QList<QPointF> training = Curve(quality.training);
    panel.heldOut->replace(heldOut);
    panel.training->replace(training);
    // These starting values let the first point set both bounds. If nothing can be plotted, high
    // stays 0 and the error axis keeps the range from Clear, with no logarithm taken of 0 or
    // infinity.
    double low = std::numeric_limits<double>::infinity(), high = 0;
    for (const QList<QPointF>* curve : {&heldOut, &training}) {
        for (const QPointF& point : *curve) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
    }
    if (std::isfinite(quality.baseline) && quality.baseline > 0) {
        // A level line from the first pass to the last. The end is at least 2, so that a report of
        // one pass still shows a line and not a single point; the axis below uses the same bound.
        panel.baseline->replace(
            {QPointF(1, quality.baseline), QPointF(std::max(passes, 2.0), quality.baseline)});
        low = std::min(low, quality.baseline);
        high = std::max(high, quality.baseline);
    }
    panel.passes->setRange(1, std::max(passes, 2.0));
    // At most six round ticks: 501 passes ask for at least 83.5 and get 100, which puts ticks at
    // 100, 200, 300, 400 and 500.
    panel.passes->setTickInterval(RoundStep(passes / 6));
    if (high > 0) {
        // Whole decades around the curves, so that the labels stay readable.
        const double bottom = std::pow(10.0, std::floor(std::log10(low)));
        // Errors from 0.03 to 0.4 give a bottom of 0.01 and a top of 1.
        const double top = std::pow(10.0, std::ceil(std::log10(high)));
        // When low and high are the same power of ten, say 0.1, bottom and top coincide; the max
        // then widens the range to 0.1 to 1.
        panel.errors->setRange(bottom, std::max(top, bottom * 10));
    }
    panel.sentence->setText(Utf8(QualitySentence(quality)));
    panel.figures->setText(Utf8(LastPassFigures(quality) + "\n" + BestPassFigures(quality)));
    panel.usePasses->setText(UseCaption(quality.bestPasses));
    panel.usePasses->setEnabled(true);
}

void TFrmQualite::UsePasses(const NetworkQuality& quality) {
    // The field holds one less than the passes done: a best count of 35 is typed as 34, and
    // StartFromWindow turns it back into 35.
    window_.EdNbIt->setText(QString::number(quality.bestPasses - 1));
}

void TFrmQualite::BtnPassesNotesClick() {
    // The slot is public and can be called while no report is held, when there is no count to use;
    // the field is then left alone.
    if (shown_) {
        UsePasses(shown_->rating);
    }
}

void TFrmQualite::BtnPassesGoutClick() {
    if (shown_) {
        UsePasses(shown_->taste);
    }
}

void TFrmMain::QualiteReseaux1Click() {
    // The constructor makes the dialog a direct child of the main window, and closing only hides
    // it, so the search finds it again and one dialog serves every click.
    auto* dialog = findChild<TFrmQualite*>(QStringLiteral("FrmQualite"), Qt::FindDirectChildrenOnly);
    if (dialog == nullptr) {
        dialog = new TFrmQualite(*this);
    }
    // A report already shown stays until asked again; a window closed or never shown reports anew.
    if (!dialog->isVisible()) {
        dialog->show();
        // A dialog closed during a report may still be waiting for its cancelled worker; it is
        // then shown again without a new start, which Start would ignore anyway.
        if (!dialog->Running()) {
            dialog->StartFromWindow();
        }
    }
    // Also done for a dialog that was already visible, to bring it out from behind other windows.
    dialog->raise();
    dialog->activateWindow();
}
