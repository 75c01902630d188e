#pragma once

namespace render_test {

// Call once a GL context exists: keeps Mesa's libraries loaded until the process ends.
void pinGraphicsLibraries();

}  // namespace render_test
