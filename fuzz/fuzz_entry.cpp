// The libFuzzer entry point, built once per target with FUZZ_CHECK naming its check
// (fuzz/fuzz_checks.h); whatever the check reports stops the run as a finding.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = FUZZ_CHECK(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "finding: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
