#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/home/MapGeometry.h"

class BaseDialog;

// One feature dialog the map may offer on arrival: whether it is due, whether it is the only offer
// of this visit when due, and how to build it (null when it cannot be built).
struct MapEntryOffer {
    std::string name;
    std::function<bool()> offered;
    std::function<bool()> sole;
    std::function<BaseDialog*()> make;
};

// Picks the feature dialog of this visit from the offers in their order: the first due offer that is
// sole ends the tests and wins; otherwise the first due offer wins. -1 when none is due.
int chooseMapEntryOffer(const std::vector<MapEntryOffer>& offers);

// The map-entry queue of one visit: the win-streak report, at most one feature dialog and, after a
// first pass, the next level's start dialog; each returned dialog is held (retained) by the caller.
// A null from a factory is never queued.
struct MapEntryInputs {
    std::function<BaseDialog*()> streak;  // null or a factory that answers null: no streak report
    std::vector<MapEntryOffer> offers;
    bool queueNextLevel = false;
    std::function<BaseDialog*()> nextLevel;
};
std::vector<BaseDialog*> buildMapEntryQueue(const MapEntryInputs& inputs);
