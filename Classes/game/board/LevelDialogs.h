#pragma once

#include <functional>
#include <string>

class BaseDialog;

// What the board's level start and end ask of the level-flow dialogs and of the events around a
// level: the tutorial card, the revive offer, the fail and win dialogs, the challenge calendar, the
// daily challenge's dates and the Christmas event's sweets. The dialogs and features above the
// board give the one implementation and get() returns it, so the board includes none of them.
// Each create call builds its dialog autoreleased (null when it cannot be built); the board shows
// it on the dialog stack itself and decides when.
class LevelDialogs {
public:
    static LevelDialogs* get();

    // The tutorial card of the level's `course` whose play button runs `onPlay`; null for an empty
    // name or a card that cannot be built.
    virtual BaseDialog* createCourseDialog(const std::string& course, std::function<void()> onPlay) = 0;
    virtual BaseDialog* createReviveDialog() = 0;
    virtual BaseDialog* createGameFailDialog() = 0;
    virtual BaseDialog* createNormalGameOverDialog() = 0;
    // The daily challenge's win dialog, paying the coin balls hit on the board.
    virtual BaseDialog* createChallengeSuccessDialog(int coinBalls) = 0;
    // The challenge calendar, opened after a lost daily-challenge level.
    virtual BaseDialog* createCalendarDialog() = 0;

    // The daily challenge: the date of the challenge being played and the calendar's remembered
    // day, both YYYYMMDD.
    virtual int getCurChallengeDate() = 0;
    virtual int getChallengeCalendarDate() = 0;

    // The Christmas event: whether its window is open now, and the flag that a sweet won in a level
    // waits to be collected on the map.
    virtual bool isChristmasOpen() = 0;
    virtual void setWaitGetSweetState(bool waiting) = 0;

protected:
    virtual ~LevelDialogs() = default;
};
