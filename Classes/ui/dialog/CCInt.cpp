/*
 * Posts a notification whose count payload lives only as long as the post.
 */
#include "ui/dialog/CCInt.h"

#include "engine/events/NotificationCenter.h"

void postCountNotification(const char* name, int count) {
    auto* payload = new CCInt(count);
    eng::NotificationCenter::getInstance()->postNotification(name, payload);
    delete payload;
}
