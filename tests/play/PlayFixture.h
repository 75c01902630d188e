#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/balls/BallTypes.h"
#include "game/board/GameBoard.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlSurface.h"
#include "ui/game/ShooterView.h"

// A level of colour balls in the running scene with the board, its shooter and energy slot brought in
// as the level's opening does, and the play sheets loaded.
class PlayFixture : public eng_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameMgr::destroyInstance();
        GameData::getInstance(true);
        eng::FileUtils::getInstance()->addSearchPath(std::string(PLOMBARO_ASSET_ROOT) + "/720p/");
        for (const char* sheet : {"res/game/plist/ball.plist", "res/game/plist/game.plist",
                                  "res/game/plist/shooter.plist", "res/game/plist/top.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    void TearDown() override {
        if (board_ && board_->getParent()) board_->removeFromParent();
        board_ = nullptr;
        stepFrames(1);
        GameData::getInstance()->setLevelData(nullptr);
        GameMgr::destroyInstance();
        EngineFixture::TearDown();
    }

    // Rows of colour ids (0 empty), row 0 on top.
    ShooterView* startLevel(const std::vector<std::vector<int>>& rows, int shots,
                            std::vector<int> nexts = {}) {
        level_ = LevelData();
        level_.id = 1;
        level_.bubbles = shots;
        for (const auto& row : rows) {
            std::vector<int> words;
            for (int c : row) words.push_back(c ? kindword::colorBall(c) : 0);
            level_.map.push_back(words);
        }
        level_.nexts = std::move(nexts);
        GameData::getInstance()->setLevelData(&level_);
        board_ = GameBoard::create();
        scene()->addChild(board_);
        GameMgr::getInstance()->setGameBoard(board_);
        board_->onTargetTypeAnimFinish();
        stepFrames(26);  // the shooter scales in for 0.4 s before it takes a touch
        return GameMgr::getInstance()->getShooterView();
    }
    ShooterView* shooter() const { return GameMgr::getInstance()->getShooterView(); }
    // The world point at an angle (radians) from the aim origin, far enough to aim.
    eng::Vec2 aimPoint(float radians, float distance = 400.f) const {
        const eng::Vec2 origin = shooter()->convertToWorldSpace(eng::Vec2(0.f, ShooterView::kRingRadius));
        return origin + eng::Vec2(std::cos(radians), std::sin(radians)) * distance;
    }
    eng::Vec2 ringCentre() const { return shooter()->convertToWorldSpace(eng::Vec2(0.f, 0.f)); }
    // Steps until the shooter may act again (at most `seconds`).
    bool waitReady(float seconds = 10.f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (shooter() && shooter()->canOprate()) return true;
            step();
        }
        return shooter() && shooter()->canOprate();
    }

    // For a picture test, once the surface is open: the director draws on it, and the sheets are
    // loaded again (pictures loaded before the surface opened live on no GPU).
    void drawOnSurfaceWith(std::initializer_list<const char*> sheets) {
        eng_test::drawScenesOnSurface();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        for (const char* sheet : sheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    // The frame as drawn, made opaque, saved in the test output under `name`.
    void savePicture(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(eng::Renderer::getInstance()->readScreenPixels(rgba, w, h));
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        const std::string out = std::string(PLOMBARO_TEST_OUTPUT) + "/" + name;
        EXPECT_TRUE(eng::Image::savePNG(out, rgba.data(), w, h)) << out;
    }

    LevelData level_;
    GameBoard* board_ = nullptr;
};
