#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class BaseBall;

// The weights by which a freed spirit picks the ball it flies to: one weight ("gravity") per ball
// kind ("type"), read from "db/SpriteFlyConfig.json" by the configuration chain. Kinds without a
// weight are never picked; with no table at all every spirit flies off the top of the screen.
class SpriteFlyMgr : public eng::Ref {
public:
    static constexpr const char* kTablePath = "db/SpriteFlyConfig.json";

    static SpriteFlyMgr* getInstance(bool rebuild = false);  // true: a fresh, unloaded table

    void init(std::function<void()> callback);  // reads the table; the callback runs in every case
    // Reads a table's text: an array of {"type", "gravity"} objects; false leaves no weights.
    bool parse(const std::string& text);
    // One of the balls, drawn by the weights of their kinds; null for no balls or no weight.
    BaseBall* getHitBall(const std::vector<BaseBall*>& balls) const;

    bool getLoaded() const { return loaded; }
    const std::map<int, int>& getTypeWeights() const { return typeWeights; }

private:
    bool loaded = false;
    std::map<int, int> typeWeights;
    std::function<void()> initCallback;
};
