#include "host/StatsOverlay.h"

#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"

namespace host {

StatsOverlay::~StatsOverlay() {
    ENG_SAFE_RELEASE(label_);
}

void StatsOverlay::draw(eng::Renderer* renderer, float dt) {
    if (!label_) {
        label_ = eng::Label::createWithSystemFont("", "Arial", 20);
        label_->retain();
        label_->setAnchorPoint(eng::Vec2(0.f, 0.f));
        label_->setPosition(6.f, 6.f);
        label_->setTextColor(eng::Color4B(255, 255, 255, 255));
        label_->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    }
    ++frames_;
    sinceUpdate_ += dt;
    // The text is redrawn twice a second: a new label picture every frame would cost more than it shows.
    if (sinceUpdate_ >= 0.5f) {
        char text[96];
        std::snprintf(text, sizeof(text), "FPS %.1f  draws %u  verts %zu",
                      sinceUpdate_ > 0.f ? frames_ / sinceUpdate_ : 0.f, renderer->getDrawCalls(),
                      renderer->getVerticesDrawn());
        label_->setString(text);
        sinceUpdate_ = 0.f;
        frames_ = 0;
    }
    label_->visit(renderer, eng::AffineTransform::IDENTITY, 0);
}

}  // namespace host
