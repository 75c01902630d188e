#pragma once

#include <vector>

#include "engine/scene/Node.h"

// The floating-score layer of the board: a pool of 50 labels, and each score added to the level.
class ScoreUI : public eng::Node {
public:
    static ScoreUI* create();
    bool init() override;

    // Adds the score to the level's (except in a coins level); nothing for a node not in the scene.
    void playAddScoreAnim(eng::Node* node, int score, int fontIndex, bool drop);

    static constexpr int kPoolSize = 50;

private:
    std::vector<eng::Node*> pool_;
};
