/*
 * Turns the game's analytics calls into lines of a JSON file. The constructor registers one
 * handler for each row of a method table, and the handlers all pass their method name, signature
 * and arguments to append. The signature decides how the arguments are read: argumentTypes reduces
 * it to one letter per argument, and writeTyped picks the JSON form by that letter. The file is
 * opened and closed for each event, so only the failure flag carries over from one event to the
 * next.
 */
#include "host/services/AnalyticsLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <ctime>

#include "engine/base/Log.h"
#include "host/services/DesktopServices.h"

namespace host {

namespace {

constexpr const char* kUtils = "org/zentrix/cpp/utils/UtilsJniHelper";

// The argument types of a signature, one letter each: 'S' for a string, else the JNI letter.
std::string argumentTypes(const std::string& signature) {
    std::string types;
    // The scan starts after the opening bracket and stops at the closing one, so the return type
    // is left out: "(Ljava/lang/String;I)V" gives "SI".
    for (size_t i = 1; i < signature.size() && signature[i] != ')'; ++i) {
        if (signature[i] == 'L') {
            types += 'S';
            // Jumping to the semicolon keeps the letters of the class name from being read as
            // types. If it is missing, the scan ends with the 'S' already added.
            size_t end = signature.find(';', i);
            if (end == std::string::npos) break;
            i = end;
        } else {
            types += signature[i];
        }
    }
    return types;
}

// The caller must have an object open, as this adds two keys to it. Letters other than 'I' and 'D'
// are written as strings.
void writeTyped(rapidjson::Writer<rapidjson::StringBuffer>& w, char type, const eng::Value& value) {
    w.Key("type");
    switch (type) {
        case 'I':
            w.String("int");
            w.Key("value");
            w.Int(value.asInt());
            break;
        case 'D':
            w.String("double");
            w.Key("value");
            w.Double(value.asDouble());
            break;
        default: {
            w.String("string");
            w.Key("value");
            std::string text = value.asString();
            w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
    }
}

}  // namespace

AnalyticsLog::AnalyticsLog(DesktopServices& services) : services_(services) {
    struct Method {
        const char* name;
        const char* signature;
    };
    // The signatures drive the logging as well as the registration, so a new row must keep the
    // order append expects: the event name, then name and value pairs, or one unnamed value.
    static const Method kMethods[] = {
        {"logEventName", "(Ljava/lang/String;)V"},
        {"logEventNameValue", "(Ljava/lang/String;I)V"},
        {"logEventNameII", "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;I)V"},
        {"logEventNameIS", "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"},
        {"logEventNameIII", "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;I)V"},
        {"logEventNameIIIEx",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;I)V"},
        {"logEventNameIIII",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;ILjava/lang/String;I)V"},
        {"logEventNameIIIII",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;ILjava/lang/"
         "String;ILjava/lang/"
         "String;I)V"},
        {"logEventNameIIS",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"},
        {"logEventNameIIIS",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;ILjava/lang/"
         "String;Ljava/lang/"
         "String;)V"},
        {"logEventNameIISS",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/"
         "lang/"
         "String;Ljava/lang/String;)V"},
        {"logEventNameISSDD",
         "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
         "lang/"
         "String;Ljava/lang/String;DLjava/lang/String;D)V"},
        {"logEventAdsReward", "(Ljava/lang/String;D)V"},
    };
    for (const Method& m : kMethods) {
        // Each handler keeps its own copy of both strings, as append has no other way to tell
        // which method was called.
        std::string method = m.name, signature = m.signature;
        services.registerMethod(kUtils, m.name, m.signature,
                                [this, method, signature](const eng::ValueVector& args) {
                                    append(method, signature, args);
                                    return eng::Value();
                                });
    }
}

std::string AnalyticsLog::path() const {
    return services_.dataPath(kFileName);
}

void AnalyticsLog::append(const std::string& method, const std::string& signature,
                          const eng::ValueVector& args) {
    std::string types = argumentTypes(signature);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("time");
    w.Int64(static_cast<int64_t>(std::time(nullptr)));
    w.Key("method");
    w.String(method.c_str());
    w.Key("event");
    // A call without arguments is still logged, with an empty event name and no parameters.
    std::string event = args.empty() ? "" : args[0].asString();
    w.String(event.c_str(), static_cast<rapidjson::SizeType>(event.size()));
    w.Key("params");
    w.StartArray();
    // After the event name come (name, value) pairs; the two methods with an unnamed value
    // (logEventNameValue, logEventAdsReward) carry it with an empty name.
    bool unnamed = types.size() == 2;
    // For logEventNameII the types are "SSISI": names are at 1 and 3, values at 2 and 4, and the
    // loop ends at 5. For logEventAdsReward they are "SD", so the value at 1 is taken without a
    // name. A lone "S" gives an empty array.
    for (size_t i = 1; i < types.size() && i < args.size(); i += unnamed ? 1 : 2) {
        w.StartObject();
        w.Key("name");
        std::string name = unnamed ? "" : args[i].asString();
        w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        size_t valueIndex = unnamed ? i : i + 1;
        // If the value is missing from the call, the entry holds only its name, and the JSON stays
        // well formed.
        if (valueIndex < args.size() && valueIndex < types.size()) {
            writeTyped(w, types[valueIndex], args[valueIndex]);
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();

    std::string filePath = path();
    // Append mode creates a missing file and keeps the events of earlier runs.
    std::FILE* file = std::fopen(filePath.c_str(), "a");
    if (!file) {
        // The failure is logged once, so a folder that can't be written doesn't fill the log. This
        // event is dropped, but later ones still try to open the file.
        if (!reportedFailure_) eng::log("host: the analytics log %s cannot be written", filePath.c_str());
        reportedFailure_ = true;
        return;
    }
    // The writer escapes line breaks inside strings, so an event takes exactly one line whatever
    // text the game passes.
    std::fprintf(file, "%s\n", buffer.GetString());
    std::fclose(file);
}

}  // namespace host
