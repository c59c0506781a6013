// Linked only into the fault-injection build of the game: with VOKRA_TEST_CRASH_IN_SAVE
// set, a save dies half-way through writing its temporary file, as a crash or a power
// cut would, with exit status 86.
#include <cstdlib>

#include "platform/files.h"

namespace {

[[noreturn]] void DieMidWrite()
{
    std::_Exit(86);
}

const bool installed = [] {
    if (std::getenv("VOKRA_TEST_CRASH_IN_SAVE") != nullptr)
        SetReplaceFileFaultForTests(DieMidWrite);
    return true;
}();

} // namespace
