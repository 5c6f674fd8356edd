/*
 * Takes one generation from the typed settings to the rows shown, with the whole catalogue as the
 * pool to draw from. Refusals and the reading of both typed numbers come before the charts are
 * cleared, so a refused run or an unreadable number leaves them as they were.
 */
#include "learning/GenerationRun.h"

#include "neural/Random.h"

void RunGeneration(const GenerationNetworks& networks, const IngredientCatalogue& catalogue,
                   GenerationView& view) {
    if (!networks.notesOk || !networks.goutOk || networks.notes == nullptr || networks.gout == nullptr) {
        view.Tell(kNetworksNotTrained);
        return;
    }
    ReseedFromClock();
    const int32_t lines = view.TypedLines();
    if (const auto refusal = RefuseGeneration(lines, catalogue.Count(), *networks.notes, *networks.gout)) {
        view.Tell(*refusal);
        return;
    }
    const WantedCocktail wanted = WantedFromPositions(view.Wanted());
    const int32_t tries = view.TypedTries();
    view.ClearPoints();
    view.StartProgress(tries);
    const auto size = static_cast<uint16_t>(catalogue.Count());
    const std::vector<uint16_t> positions = AllPositions(size);
    const GenerationOutcome outcome =
        MakeTries(*networks.notes, *networks.gout, size, static_cast<uint16_t>(lines), tries, wanted,
                  {ProgramRandom(), positions}, view);
    view.EndProgress();
    // Without a candidate the earlier result list stays, although the charts were cleared.
    if (outcome.Found()) {
        view.ShowResult(GeneratedRows(outcome.best, catalogue));
    }
}
