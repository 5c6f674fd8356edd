#pragma once
#include "learning/Generation.h"
#include <cstdint>

class TFrmMain;

// The wanted rating, the wanted taste and the ticked criteria as the generator tab's sliders and boxes
// show them, for the generation run and the bar's invention alike.
WantedPositions GeneratorTabWanted(const TFrmMain& window);
