/*
 * Shows, hides and tints a glow placed behind its ball, building the node on the first request to
 * show it. A repeated call with the same state leaves the animation running and just refreshes the
 * tint, so it can be used after a colour change.
 */
#include "game/balls/BallShooterGlow.h"

#include "game/balls/BaseBall.h"
#include "ui/base/CsbNode.h"

void BallShooterGlow::show(bool show) {
    if (!show && !shooterLightNode) {
        shooterLightShown = false;
        return;
    }
    const int value = ball_.ballValue;
    // A value outside 0 to 7 takes entry 0 of the ball's colour table.
    const eng::Color3B& tint = (*ball_.ballColorTable)[(value >= 0 && value < kBallColorCount) ? value : 0];
    if (show != shooterLightShown) {
        shooterLightShown = show;
        CsbNode* light = shooterLightNode;
        if (!light) {
            light = CsbNode::create(BaseBall::kShooterLightCsb, true);
            if (!light) return;
            ball_.addChild(light, -1);
            shooterLightNode = light;
        }
        light->setVisible(show);
        if (show) {
            light->play(0, true);
            shooterLightTint = light->getSubNode("shooterlight1/shooterlight1");
            if (eng::Node* t = shooterLightTint) t->setColor(tint);
        } else {
            light->stop();
        }
    } else if (eng::Node* t = shooterLightTint; t && shooterLightNode) {
        t->setColor(tint);
    }
}
