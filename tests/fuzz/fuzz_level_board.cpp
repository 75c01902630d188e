// A level file built into a board, as a level start does: any level the file reader takes gives a
// board that opens, scrolls into place and hands the shooter its ball, for two seconds of frames.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GameMgr.h"
#include "data/GameData.h"
#include "data/LevelDataMgr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/board/GameBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    auto level = LevelDataMgr::getLevelDataFromPB(fuzz::text(data, size));
    if (!level) {
        fuzz::end();
        return 0;
    }
    GameData::getInstance()->setLevelData(level.get());
    if (GameBoard* board = GameBoard::create()) {
        fuzz::scene()->addChild(board);
        GameMgr::getInstance()->setGameBoard(board);
        board->onTargetTypeAnimFinish();
        fuzz::frames(120);
        board->removeFromParent();
        fuzz::frames(1);
    }
    GameData::getInstance()->setLevelData(nullptr);
    GameMgr::destroyInstance();
    fuzz::end();
    return 0;
}
