#include "ui/home/HomeFeatureLinks.h"

#include "data/GameData.h"
#include "ui/dialog/RateDialog.h"
#include "ui/home/ArchiveUI.h"

namespace home_links {

namespace {

// A feature whose dialog is not built yet: never due, so it never takes the place of another.
MapEntryOffer notYet(const char* name) {
    return {name, [] { return false; }, [] { return false; }, [] { return nullptr; }};
}

}  // namespace

eng::Node* makeFeatureButton(FeatureButton kind) {
    switch (kind) {
        case FeatureButton::Archive:
            return ArchiveUI::create();
        default:
            return nullptr;  // the feature's home button is not built yet
    }
}

bool christmasOpen() {
    return false;
}

std::vector<MapEntryOffer> mapEntryOffers(int) {
    return {
        notYet("DailyTasksDialog"),
        notYet("DailybonusDialog"),
        notYet("ChallengeDialog"),
        notYet("ChristmasDialog"),
        notYet("SatrBoxEarnDialog"),
        {"RateDialog",
         [] {
             GameData* data = GameData::getInstance(false);
             return RateDialog::isOffered(data->getRateState(), data->getBestNewLevelId());
         },
         [] { return false; }, [] { return RateDialog::create(); }},
        notYet("ShopDialog"),
    };
}

BaseDialog* makeStreakDialog() {
    return nullptr;
}

BaseDialog* makeNextLevelDialog(int) {
    return nullptr;
}

eng::Node* starBoxButton() {
    return nullptr;  // the star-chest button is not built yet
}

void starBoxUpdateStatus(bool) {}

int waitingSweetState() {
    return 0;
}

void clearWaitingSweet() {}

}  // namespace home_links
