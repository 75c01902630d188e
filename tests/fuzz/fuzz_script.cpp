// A --script file, as a tester writes it: any text is read whole, in frame order, or refused with
// the number of a line it has; what is read plays into the engine frame by frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "host/ScriptInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::begin();
    fuzz::scene();
    host::ScriptInput script;
    std::string error;
    if (!script.parse(fuzz::text(data, size), error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // the refusal names its line
        fuzz::end();
        return 0;
    }
    long last = 0;
    for (const auto& e : script.events()) {
        if (e.frame < last || e.frame < 1) __builtin_trap();
        last = e.frame;
    }
    // The first frames' input reaches the dispatcher as the frame loop sends it.
    for (long frame = 1; frame <= 120 && frame <= script.lastFrame(); ++frame) {
        script.dispatchInputOf(frame);
        (void)script.screenshotsOf(frame);
        fuzz::frames(1);
    }
    fuzz::end();
    return 0;
}
