#pragma once

#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Geometry.h"
#include "game/board/PlayViews.h"

namespace eng {
class Timeline;
}

// The floating scores of the board: a pool of labels built once from the score layout's bytes, each
// rising from the ball that scored in the digits of its colour; every score also counts into the
// level's total (except on a coin level, whose bar counts coins).
class ScoreUI : public BoardScorePool {
public:
    static ScoreUI* create();
    ScoreUI();
    ~ScoreUI() override;

    void onInitView() override;  // fills the pool

    eng::Node* addScoreNode();  // one more label, a child of the layer, not pooled
    // Floats a score from a ball; nothing for a ball that is not in the running scene.
    void playAddScoreAnim(eng::Node* ball, int score, int fontIndex, bool drop) override;
    void playAddScoreAnim(const eng::Vec2& position, int score, int fontIndex);
    eng::Node* pop();            // the last idle label, shown; null when none is idle
    void push(eng::Node* node);  // hidden, stopped and idle again
    static std::string getFntPath(int fontIndex);

    size_t getIdleCount() const { return scorePool.size(); }

    static constexpr int kPoolSize = 50;
    static constexpr const char* kScoreCsb = "res/game/ui/Animation/ball/anim23_Score.csb";

private:
    std::vector<eng::Node*> scorePool;  // idle labels; children of the layer
    eng::Data scoreCsbData;
    eng::Timeline* scoreTimeline = nullptr;  // read once, held; each label runs a copy
};
