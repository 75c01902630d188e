#pragma once

#include "engine/base/Ref.h"

// The count carried by the "booster added" notifications: the sender creates it, posts and
// deletes it right after the post; receivers read the value while they handle the post and keep
// no reference to it.
class CCInt : public eng::Ref {
public:
    explicit CCInt(int v = 0) : value(v) {}
    ~CCInt() override = default;

    int value = 0;
};

// Posts the notification with a count and frees the count once every observer has read it.
void postCountNotification(const char* name, int count);
