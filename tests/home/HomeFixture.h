#pragma once

#include <string>

#include "data/LevelConfigMgr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "tests/app/AppFixture.h"
#include "ui/home/HomeView.h"
#include "ui/home/MapView.h"

// The app fixture with the home screen's sheets loaded, a level table of a chosen length and a
// saved star list, as a returning player has them.
class HomeFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // As in the headless game: pictures loaded in the background decode at the next frame.
        eng::TextureCache::getInstance()->setSteppedDecode(true);
        MultiLanguageManager::getInstance()->init("db/language_support.json");
        MultiLanguageManager::getInstance()->loadLanguage(LANGUAGE_ENGLISH, false);
        for (const char* sheet : {"res/common/plist/common.plist", "res/home/plist/home.plist",
                                  "res/common/plist/lan/english.plist", "res/common/plist/language.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        setLevels(10);
    }
    void TearDown() override {
        mgr()->closeAllDialogs();
        step();
        LevelConfigMgr::getInstance(true);
        AppFixture::TearDown();
    }

    static void setLevels(int count) {
        std::string text = "[";
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
        LevelConfigMgr::getInstance(true)->initWithData(text + "]");
    }
    // The saved stars of the levels won, one digit per level; the state is read afresh.
    static GameData* won(const std::string& stars) {
        QZUserDefault::getInstance()->setStringForKey("level_finish_state", stars);
        QZUserDefault::getInstance()->setIntegerForKey("max_pass_lv", static_cast<int>(stars.size()));
        return GameData::getInstance(true);
    }
    HomeView* openHome() {
        HomeView* home = HomeView::create();
        mgr()->getHomeRootNode()->addChild(home);
        return home;
    }

    static bool showsFrame(eng::Sprite* sprite, const std::string& name) {
        eng::SpriteFrame* want = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        eng::SpriteFrame* has = sprite ? sprite->getSpriteFrame() : nullptr;
        return want && has && has->getTexture() == want->getTexture() &&
               has->getRect().equals(want->getRect());
    }
    static eng::ui::Button* buttonOf(eng::Node* level) {
        return level ? dynamic_cast<eng::ui::Button*>(level->getChildByName("btn")) : nullptr;
    }
    static eng::Sprite* starOf(eng::Node* level, int k) {
        eng::Node* b = buttonOf(level);
        return b ? dynamic_cast<eng::Sprite*>(b->getChildByName("star_" + std::to_string(k))) : nullptr;
    }
    static int countNodes(eng::Node* node) {
        int n = 1;
        for (eng::Node* child : node->getChildren()) n += countNodes(child);
        return n;
    }
};
