// The nyan goal: the spirit the player leads up through the board.
#include "game/board/GameBoardParts.h"

void GameBoard::showNyan() {}
