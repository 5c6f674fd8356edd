#pragma once
#include "book/Catalogue.h"
#include "learning/Generation.h"
#include "neural/NeuralNet.h"
#include <cstdint>
#include <string>
#include <vector>

// The message of a generation run asked before both networks are trained.
inline constexpr const char* kNetworksNotTrained = "Vous n'avez pas encore équilibré les RNA!";

// The two networks a generation run scores with, and whether each has been trained.
struct GenerationNetworks {
    CNeuralNet* notes = nullptr;
    bool notesOk = false;
    CNeuralNet* gout = nullptr;
    bool goutOk = false;
};

// The window's side of a generation run: the typed settings, the two charts, the progress bar and the
// result list. Any of these may throw; the run then stops where it stands.
class GenerationView : public TryObserver {
public:
    // Shows a plain message (French, UTF-8): the run is refused.
    virtual void Tell(const std::string& message) = 0;
    // The whole number typed for the lines of a candidate; throws when the text holds none.
    virtual int32_t TypedLines() = 0;
    // The positions of the wanted rating and taste sliders and the criterion boxes.
    virtual WantedPositions Wanted() = 0;
    // The whole number typed for the tries; throws when the text holds none.
    virtual int32_t TypedTries() = 0;
    // Removes every point of the rating chart and of the distance chart.
    virtual void ClearPoints() = 0;
    // Sets the progress bar's position to 0, then its maximum to the number of tries; throws when that
    // number is negative, which no progress bar accepts.
    virtual void StartProgress(int32_t tries) = 0;
    // Sets the progress bar's position back to 0.
    virtual void EndProgress() = 0;
    // Replaces the result list by these rows (only called when a candidate passed the rating gate).
    virtual void ShowResult(const std::vector<GeneratedRow>& rows) = 0;
};

// One generation run: refuses (through view.Tell) untrained networks, then reseeds the program's
// generator from the clock, reads the settings, refuses settings it cannot draw from, makes the tries
// while reporting each, and lists the best candidate when one passed the rating gate. A stop asked by
// the view between two tries ends the tries there, and the run goes on as if they were all made. The
// networks are only read.
void RunGeneration(const GenerationNetworks& networks, const IngredientCatalogue& catalogue,
                   GenerationView& view);
