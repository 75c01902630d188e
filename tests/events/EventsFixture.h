#pragma once

#include <string>

#include "tests/rewards/RewardsFixture.h"
#include "ui/base/BaseDialog.h"
#include "ui/base/CsbNode.h"

// The reward features' fixture with the event tables the game ships, loaded afresh for each test.
class EventsFixture : public RewardsFixture {
protected:
    void SetUp() override;

    bool gameTouchBlocked() { return mgr()->getScene()->getChildByName("invalid_touch_node") != nullptr; }
    static eng::Node* node(BaseView* view, const char* path) { return view->getCsbNode()->getSubNode(path); }
    // Steps until no dialog of that class is open, at most `seconds`; true when it closed.
    bool closesWithin(const std::string& className, float seconds);
};
