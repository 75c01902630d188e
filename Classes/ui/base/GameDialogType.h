#pragma once

// The kind of a dialog: selects the sprite sheets and pictures unloaded shortly after a dialog of
// that kind is destroyed.
enum GameDialogType {
    GAME_DIALOG_NONE = 0,
    GAME_DIALOG_NEXT_LEVEL = 1,
    GAME_DIALOG_DAILY_BONUS = 2,
    GAME_DIALOG_SPIN = 3,
    GAME_DIALOG_DAILY_TASKS = 4,
    GAME_DIALOG_STAR_BOX = 5,
    GAME_DIALOG_SETTING = 6,
    GAME_DIALOG_RATE = 7,
    GAME_DIALOG_SHOP = 8,
    GAME_DIALOG_SYNC_DATA = 10,
    GAME_DIALOG_STREAK = 11,
    GAME_DIALOG_PROP = 12,
};
