/*
 * Turns layout paths into node trees and timelines, taking the bytes from CSHandler so that
 * repeated builds of one layout share a single read.
 */
#include "utils/CsbActMgr.h"

#include "engine/base/Singleton.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "utils/CSHandler.h"

CsbActMgr* CsbActMgr::getInstance() {
    return eng::Singleton<CsbActMgr>::get();
}

eng::Node* CsbActMgr::createNode(const std::string& path) {
    return createNode(path, nullptr);
}

eng::Node* CsbActMgr::createNode(const std::string& path, const NodeCallback& perNode, bool* built) {
    // Cleared first, so the early returns below also report that nothing was built from the file.
    if (built) *built = false;
    if (path.empty()) return nullptr;
    const eng::Data& bytes = CSHandler::getInstance()->getData(path);
    if (bytes.isNull()) return nullptr;
    return eng::LayoutLoader::createNode(bytes, path, perNode, built);
}

eng::Timeline* CsbActMgr::createTimeLine(const std::string& path) {
    if (path.empty()) return nullptr;
    const eng::Data& bytes = CSHandler::getInstance()->getData(path);
    if (bytes.isNull()) return nullptr;
    return eng::LayoutLoader::createTimeline(bytes, path);
}
