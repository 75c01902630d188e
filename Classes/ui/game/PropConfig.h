#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The booster ids the booster screens, the start boosters and the win streak share.
namespace PropId {
constexpr int kLaser = 101;
constexpr int kLightning = 102;
constexpr int kClearColor = 103;
constexpr int kBomb = 104;
constexpr int kSlot = 106;       // start booster: a third ball waits in the ring
constexpr int kEnergy = 107;     // start booster: the level opens with an energy ball
constexpr int kLightBall = 108;  // start booster: the light ball
constexpr int kAdd3 = 109;       // win streak only: three extra shots
constexpr int kAdd5 = 110;       // win streak only: five extra shots
}  // namespace PropId

// One booster of the booster table: its id, picture, text keys and gold prices (one booster, a
// pack of 3, a pack of 5; the fourth price is never read from the file).
struct PropInfo {
    int id = -1;
    std::string nameKey;
    std::string icon;
    int itemType = -1;
    std::string usingTip;
    std::string unlimitedTip;
    std::array<int, 4> prices{0, 0, 0, 0};
};

// The booster table "db/item.json": rebuilt by the start-up configuration chain and read by the
// booster screens.
class PropConfig {
public:
    // false: the existing instance (built on first use); true: a new one in place of the old.
    static PropConfig* getInstance(bool recreate = false);

    // Reads "db/item.json"; a missing table leaves the built-in defaults. Runs `callback` when set.
    void loadConfig(const std::function<void()>& callback);
    // Fills the table from a JSON array of records; elements that are not objects are skipped.
    void parseJson(const std::string& text);

    std::vector<PropInfo> getItems() const { return items_; }
    // The record of the id, or a default record (id -1) when the table has none.
    PropInfo findInfo(int id) const;

    const std::string& getTableText() const { return tableText_; }

private:
    std::string tableText_;
    std::vector<PropInfo> items_;
    std::map<int, PropInfo> itemMap_;
};
