#include "game/board/BaseStateRootUI.h"

void BaseStateRootUI::setState(int row, int col, int state, std::function<void()> done) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    states_[row][col] = static_cast<unsigned char>(state);
    if (done) done();
}

int BaseStateRootUI::getState(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
    return states_[row][col];
}
