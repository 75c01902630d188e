/*
 * Asks the host's Java utility class for one string by key, through a static bridge call.
 */
#include "data/RemoteSetting.h"

#include "engine/platform/HostBridge.h"

std::string remoteSettingString(const std::string& key) {
    return eng::HostBridge::instance().callStaticStringMethod(
        "org/zentrix/cpp/utils/UtilsJniHelper", "getRemoteString", "(Ljava/lang/String;)Ljava/lang/String;",
        {eng::Value(key)});
}
