/*
 * Posts a ball's kind and colour with a payload that lives just for the post.
 */
#include "game/balls/BallClearedInfo.h"

#include "engine/events/NotificationCenter.h"

void postBallClearedInfo(const char* name, int kindType, int colour) {
    auto* payload = new BallClearedInfo(kindType, colour);
    eng::NotificationCenter::getInstance()->postNotification(name, payload);
    delete payload;
}
