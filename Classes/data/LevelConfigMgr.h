#pragma once

#include <functional>
#include <string>
#include <vector>

// One row of the level table "db/levelData.json".
struct LevelConfig {
    int id = 0;
    std::string bg;
    std::string course;  // tutorial card name; some names also set a booster's unlock level
    int bubbles = 30;
    int logic = 4;
    int score1 = 1000;
    int score2 = 5000;
    int score3 = 150000;
    int reward0 = 1;
    int num0 = 0;
    int reward1 = 1;
    int num1 = 10;
    int reward2 = 1;
    int num2 = 10;
    int reward3 = 1;
    int num3 = 10;
};

// The level table: background, tutorial, shots, colour rule and star stages of every normal level,
// in file order. Parsing it also sets the booster unlock levels named by the rows' courses.
class LevelConfigMgr {
public:
    static LevelConfigMgr* getInstance(bool recreate = false);

    void init(const std::function<void()>& callback);  // reads "db/levelData.json"
    void initWithData(const std::string& text);
    const LevelConfig* getLevelConfig(int id) const;  // null when the table has no row for it
    int getMaxLevel() const { return static_cast<int>(rows.size()); }  // the number of rows

private:
    std::vector<LevelConfig> rows;
};
