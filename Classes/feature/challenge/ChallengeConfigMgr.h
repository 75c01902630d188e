#pragma once

#include <functional>
#include <map>
#include <string>

// One day of the daily-challenge table.
struct ChallengeConfig {
    int date = 0;  // YYYYMMDD
    int id = 0;    // the challenge level file's number
    std::string bg;
    int logic = 0;
    int bubbles = 0;
};

// The daily-challenge table "db/ChallengeConfig.json": which challenge level, background, shots
// and colour rule each day has.
class ChallengeConfigMgr {
public:
    static ChallengeConfigMgr* getInstance(bool recreate = false);

    void init(const std::function<void()>& callback);
    void initWithData(const std::string& text);
    const ChallengeConfig* getConfig(int date) const;  // null when the day has no entry

private:
    std::map<int, ChallengeConfig> configs;  // by date
};
