#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One star chest: the stars it needs and its rewards as {item id, count}.
struct StarBoxConfig {
    int id = 0;
    int star = 0;
    std::vector<std::pair<int, int>> rewards;
};

// The star-chest table "db/StarBonus.json", the chain of chests the player's stars fill.
class StarBoxDataMgr {
public:
    static StarBoxDataMgr* getInstance(bool recreate = false);

    void init(const std::function<void()>& callback);
    void initWithData(const std::string& text);
    const std::vector<StarBoxConfig>& getConfigs() const { return boxes; }

private:
    std::vector<StarBoxConfig> boxes;  // in file order
};
