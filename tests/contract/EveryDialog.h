/*
 * Pairs a name with a callable for each dialog, so that a check can loop over the dialogs without
 * knowing their classes or the arguments their factories take. Building the list creates no
 * dialog: the factory runs only when a caller invokes an entry's callable, and the result comes
 * back as a plain base pointer. A class may fill two entries when its arguments or its data change
 * what is built, so names repeat and can't serve as unique keys.
 */
#pragma once

#include <functional>
#include <vector>

#include "feature/challenge/CalendarDialog.h"
#include "feature/challenge/ChallengeDialog.h"
#include "feature/challenge/ChallengeSuccessDialog.h"
#include "feature/christmas/ChristmasDialog.h"
#include "feature/christmas/ChristmasGiftEarnDialog.h"
#include "feature/christmas/ChristmasHelpDialog.h"
#include "feature/christmas/ChristmasMgr.h"
#include "feature/dailybonus/DailybonusDialog.h"
#include "feature/dailytasks/DailyTasksDialog.h"
#include "feature/reward/RewardDialog.h"
#include "feature/shop/ShopDialog.h"
#include "feature/spin/SpinDialog.h"
#include "feature/spin/SpinEarnDialog.h"
#include "feature/starbox/SatrBoxEarnDialog.h"
#include "feature/starbox/StarBoxPreviewDialog.h"
#include "feature/streak/StreakDialog.h"
#include "feature/streak/StreakHelpDialog.h"
#include "sdk/yinsiDialog.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/TipsDialog.h"
#include "ui/dialog/CourseDialog.h"
#include "ui/dialog/GameFailDialogN.h"
#include "ui/dialog/LangaugeDialog.h"
#include "ui/dialog/NextHelpDialog.h"
#include "ui/dialog/NextLevelDialog.h"
#include "ui/dialog/NextShopDialog.h"
#include "ui/dialog/NormalGameOverDialog.h"
#include "ui/dialog/PauseDialog.h"
#include "ui/dialog/QuitDialog.h"
#include "ui/dialog/RateDialog.h"
#include "ui/dialog/ReviveDialog.h"
#include "ui/dialog/SetDialog.h"
#include "ui/dialog/SyncDataDialog.h"
#include "ui/dialog/restartDialog.h"
#include "ui/game/PropDialog.h"

// The contract tests' list of dialogs, shared by the screens' miss check and the text-fit check.
namespace contract {

// Every dialog the game's code can build with its own factory; the tutorial card with one course.
struct DialogMaker {
    // Points at a string literal in every entry below, so the pointer stays valid after the list
    // itself is gone. It is a label, not proof of the class: the entry that builds a StreakDialog
    // says "BaseDialog".
    const char* name;
    // Takes no arguments, so whatever a factory needs is fixed inside the lambda. The lambdas
    // capture nothing, so an entry can be copied freely and called later or more than once, each
    // call running the factory again.
    std::function<BaseDialog*()> make;
};
// Returns a fresh list by value on each call, so a caller may filter or reorder its own copy. It
// is inline because several test sources can include this header, and a plain function would then
// be defined more than once at link time.
inline std::vector<DialogMaker> everyDialog() {
    return {
        {"TipsDialog", [] { return TipsDialog::create("label_tips_title", "tips_title", nullptr, nullptr); }},
        {"LangaugeDialog", [] { return LangaugeDialog::create(); }},
        {"ShopDialog", [] { return ShopDialog::create(); }},
        {"RewardDialog",
         [] {
             // Two pairs go with a second argument of 2 here, while the next entry passes one pair
             // and 1; keep the count in step when changing the pairs.
             return RewardDialog::create({{1, 100}, {101, 1}}, 2, false, 0);
         }},
        {"RewardDialog",
         [] {
             return RewardDialog::create({{1, 100}}, 1, false, 0);
         }},
        {"StarBoxPreviewDialog", [] { return StarBoxPreviewDialog::create(); }},
        {"SatrBoxEarnDialog", [] { return SatrBoxEarnDialog::create(); }},
        {"yinsiDialog", [] { return yinsiDialog::create(); }},
        {"GameFailDialogN", [] { return GameFailDialogN::create(); }},
        {"NormalGameOverDialog", [] { return NormalGameOverDialog::create(); }},
        {"PauseDialog", [] { return PauseDialog::create(); }},
        {"ReviveDialog", [] { return ReviveDialog::create(); }},
        {"SetDialog", [] { return SetDialog::create(); }},
        {"BaseDialog", [] { return StreakDialog::create(); }},  // the streak dialog keeps the base's name
        {"StreakHelpDialog", [] { return StreakHelpDialog::create(); }},
        {"NextLevelDialog", [] { return NextLevelDialog::create(1, 0, 0); }},
        {"NextHelpDialog", [] { return NextHelpDialog::create(); }},
        {"NextShopDialog", [] { return NextShopDialog::create(107); }},
        {"PropDialog", [] { return PropDialog::create(104); }},
        {"QuitDialog", [] { return QuitDialog::create(); }},
        {"restartDialog", [] { return restartDialog::create(); }},
        {"CourseDialog", [] { return CourseDialog::create("anim02_Shooter"); }},
        {"DailybonusDialog", [] { return DailybonusDialog::create(); }},
        {"DailyTasksDialog", [] { return DailyTasksDialog::create(); }},
        {"SpinDialog", [] { return SpinDialog::create(); }},
        {"SpinEarnDialog", [] { return SpinEarnDialog::create(8); }},
        {"ChristmasDialog", [] { return ChristmasDialog::create(); }},
        {"ChristmasHelpDialog", [] { return ChristmasHelpDialog::create(); }},
        {"ChristmasGiftEarnDialog",
         [] {
             auto* d = ChristmasGiftEarnDialog::create(2, false, 1);
             const auto& gifts = ChristmasMgr::getInstance(false)->getConfigs();
             // Index 1 exists only with two or more configs. With a single one the test 1 > 1
             // fails, and the dialog is returned without a config instead of reading past the end.
             if (d && gifts.size() > 1) d->setChristmasConfig(gifts[1]);
             return d;
         }},
        {"ChristmasGiftEarnDialog",
         [] {
             auto* d = ChristmasGiftEarnDialog::create(1, false, 0);  // no doubled claim
             const auto& gifts = ChristmasMgr::getInstance(false)->getConfigs();
             // This entry needs just the first config, so a non-empty list is enough. A null
             // dialog skips the call and is returned as null, leaving the caller to handle it.
             if (d && !gifts.empty()) d->setChristmasConfig(gifts[0]);
             return d;
         }},
        {"ChallengeDialog", [] { return ChallengeDialog::create(); }},
        {"ChallengeSuccessDialog", [] { return ChallengeSuccessDialog::create(12); }},
        {"CalendarDialog", [] { return CalendarDialog::create(); }},
        {"RateDialog", [] { return RateDialog::create(); }},
        {"SyncDataDialog", [] { return SyncDataDialog::create(); }},
    };
}

}  // namespace contract
