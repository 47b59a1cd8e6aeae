#pragma once
// How long a test waits for a state before it calls it a hang. Under emulation every
// step is many times slower, and the suite's runner says by how much
// (BRIMWALL_TEST_TIME_SCALE, as it scales ctest's time-outs); natively it is 1.
#include <QtGlobal>

namespace brimwall::testing {

[[nodiscard]] inline int patience(int ms)
{
    static const int scale = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("BRIMWALL_TEST_TIME_SCALE", &ok);
        return ok && value > 0 ? value : 1;
    }();
    return ms * scale;
}

} // namespace brimwall::testing
