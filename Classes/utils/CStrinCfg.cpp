/*
 * Fills a key-to-text table from XML files and looks texts up in it. The first getInstance loads
 * the default file; a further table is added by setStringFile followed by loadString, since
 * setting the path alone reads nothing.
 */
#include "utils/CStrinCfg.h"

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace {}

CStrinCfg* CStrinCfg::getInstance() {
    return eng::Singleton<CStrinCfg>::get([](CStrinCfg& cfg) { cfg.loadString(); });
}

void CStrinCfg::destroyInstance() {
    eng::Singleton<CStrinCfg>::destroy();
}

void CStrinCfg::loadString() {
    auto* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(file_)) return;
    const std::string text = files->getStringFromFile(file_);
    // Texts keep their spacing (line breaks inside values are meant), entities are resolved.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The whole file is parsed before the table is touched, so a broken file cannot leave it half
    // updated.
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        eng::log("CStrinCfg: %s is not a string table (%s)", file_.c_str(), doc.ErrorStr());
        return;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "string") {
        eng::log("CStrinCfg: %s has no <string> root", file_.c_str());
        return;
    }
    int skipped = 0;
    for (auto* item = root->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        const char* value = item->Attribute("value");
        if (!key || !value) {
            ++skipped;
            continue;
        }
        // Both strings belong to the document and are copied here, as it dies with this function.
        // A key repeated in the file keeps its last value.
        table_[key] = value;
    }
    if (skipped) eng::log("CStrinCfg: %s: %d items without key or value skipped", file_.c_str(), skipped);
}

std::string CStrinCfg::operator[](const std::string& key) const {
    auto it = table_.find(key);
    return it == table_.end() ? key : it->second;
}

std::string getLocalString(const char* key) {
    // A null key gives an empty text, while an unknown one comes back as itself.
    if (!key) return std::string();
    return (*CStrinCfg::getInstance())[key];
}
