#pragma once

#include <vector>

#include "ui/home/MapEntryQueue.h"

namespace eng {
class Node;
}
class BaseDialog;

// Where the home screen meets the reward features: their home buttons, the dialogs the map offers on
// arrival with the rules that make them due, the win-streak report and the level-start dialog. A
// feature with nothing to show (a wheel without a table, a dialog that fails to build) answers null,
// and the home screen simply goes without it.
namespace home_links {

enum class FeatureButton {
    DailyBonus,  // left column
    StarBox,
    DailyTasks,
    Challenge,
    EarnGold,  // right column
    Spin,
    Streak,
    Christmas,
    Archive,
};

// The button's node, or null when the feature has none to show.
eng::Node* makeFeatureButton(FeatureButton kind);
bool christmasOpen();

// The feature dialogs of the map-entry queue, in their order, for the map best of this visit.
std::vector<MapEntryOffer> mapEntryOffers(int mapBest);
BaseDialog* makeStreakDialog();  // null when no streak report is due
BaseDialog* makeNextLevelDialog(int level);
// The star-chest button of the top bar, the target of the stars the map collects (null without
// one), and its refresh as each star arrives (`last` for the last star of the flight).
eng::Node* starBoxButton();
void starBoxUpdateStatus(bool last);

int waitingSweetState();   // a Christmas sweet still to be collected on the map
void clearWaitingSweet();  // forgets it when nobody on the map can collect it

}  // namespace home_links
