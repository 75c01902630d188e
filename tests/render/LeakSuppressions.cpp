// The drawing suites start Mesa (through SDL's offscreen driver) and SDL's own per-thread state;
// both keep allocations for the life of the process that the leak checker would report as ours.
// Only those libraries are excused: a leak in engine code still fails the suite.
#include "tests/render/LeakSuppressions.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:_dri.so\n"
           "leak:libEGL\n"
           "leak:libGLESv2\n"
           "leak:libglapi\n"
           "leak:libSDL2-2.0\n"
           "leak:libdrm\n"
           "leak:libexpat\n";
}

namespace render_test {

// SDL unloads the GL driver when the last GL window goes; the leak report at exit could then not
// name the driver's allocations. Keeping the graphics libraries loaded lets the suppressions apply.
void pinGraphicsLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* lib : {"gallium", "_dri.so", "LLVM", "libEGL", "libGLESv2", "glapi", "libdrm"}) {
                if (std::strstr(name, lib)) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace render_test
