#include "FlowFixture.h"

#include "ui/home/HomeView.h"
#include "utils/ResMgr.h"

void FlowFixture::launch(const std::string& stars) {
    eng::TextureCache::getInstance()->setSteppedDecode(true);
    QZUserDefault::getInstance()->setStringForKey("level_finish_state", stars);
    GameData::getInstance(true);
    app_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    for (int frames = 0; frames < 300; ++frames) {
        eng::Node* home = mgr()->getHomeRootNode();
        if (home && !home->getChildren().empty() && dynamic_cast<HomeView*>(home->getChildren()[0])) break;
        step();
    }
    stepFrames(30);
    for (const auto& entry : ResMgr::getInstance()->getGameResInfoVec())
        if (entry.kind == ResMgr::kSheet)
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.path + ".plist");
}

void FlowFixture::closeEverything() {
    mgr()->closeAllDialogs();
    step();
}

void FlowFixture::TearDown() {
    closeEverything();
    app_.reset();
    AppFixture::TearDown();
}
