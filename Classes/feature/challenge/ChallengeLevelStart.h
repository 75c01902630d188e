#pragma once

struct LevelData;

// Starting a day's challenge level, from the offer dialog or the calendar.
namespace challenge_start {

// The day's level, remembered as the challenge being played; null (after the toast
// "load_challenge_map_fail") when the day has no entry or its level has no rows.
LevelData* levelFor(int date);
// Hands the level to the saved state and goes to the play screen through the wait screen.
void play(LevelData* level);
// The start's analytics: "challenge_start" {date, value 1, entry, by_video}.
void logStart(int date, const char* entry, const char* byVideo);

}  // namespace challenge_start
