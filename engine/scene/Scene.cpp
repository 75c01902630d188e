/*
 * Makes a root node whose content size is the director's window size at init.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
