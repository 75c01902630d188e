#include "host/StatsOverlay.h"

#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"

namespace host {

StatsOverlay::~StatsOverlay() {
    ENG_SAFE_RELEASE(label_);
}

void StatsOverlay::draw(eng::Renderer* renderer, double now) {
    if (!label_) {
        label_ = eng::Label::createWithSystemFont("", "Arial", 20);
        label_->retain();
        label_->setAnchorPoint(eng::Vec2(0.f, 0.f));
        label_->setPosition(6.f, 6.f);
        label_->setTextColor(eng::Color4B(255, 255, 255, 255));
        label_->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    }
    // Frames are counted by the intervals that end at them: the first only starts the clock.
    if (since_ < 0.0)
        since_ = now;
    else
        ++frames_;
    const double elapsed = now - since_;
    // The text is redrawn twice a second: a new label picture every frame would cost more than it shows.
    if (elapsed >= 0.5) {
        char text[96];
        std::snprintf(text, sizeof(text), "FPS %.1f  draws %u  verts %zu", frames_ / elapsed,
                      renderer->getDrawCalls(), renderer->getVerticesDrawn());
        label_->setString(text);
        since_ = now;
        frames_ = 0;
    }
    label_->visit(renderer, eng::AffineTransform::IDENTITY, 0);
}

const std::string& StatsOverlay::text() const {
    static const std::string kNone;
    return label_ ? label_->getString() : kNone;
}

}  // namespace host
