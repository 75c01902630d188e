#pragma once

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "tests/app/AppFixture.h"

// The game launched in process, headless, to the home screen of a player who has won the levels of
// `stars` (one digit a level), with the play screen's sheets loaded too, so any level dialog can be
// built over it.
class FlowFixture : public AppFixture {
protected:
    void launch(const std::string& stars);
    void TearDown() override;
    // Steps until no dialog is open or `frames` have passed.
    void closeEverything();

    std::unique_ptr<AppDelegate> app_;
};
