// Every input a fuzzer once found, kept in tests/fuzz/regressions/TARGET/, and every
// seed in fuzz/seeds/TARGET/, through the same checks the fuzzers make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"

namespace {

// Ties a target's directory name to the check its inputs go through. A check returns an empty
// string when it is content; other text fails the test.
struct Target
{
    const char* name;
    std::string (*check)(const uint8_t*, size_t);
};

const Target Targets[] = {
    {"data_file", CheckDataFile},       {"key_script", CheckKeyScript},
    {"command_line", CheckCommandLine}, {"map_text", CheckMapText},
    {"settings", CheckSettingsText},
};

std::vector<std::filesystem::path> InputsOf(const std::string& target)
{
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path root(VOKRA_SOURCE_DIR);
    for (const auto& dir :
         {root / "tests/fuzz/regressions" / target, root / "fuzz/seeds" / target}) {
        // Iterating a directory that does not exist would throw, so a target with no kept
        // regressions simply adds nothing.
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                inputs.push_back(entry.path());
    }
    return inputs;
}

} // namespace

TEST(FuzzRegressions, EveryKeptInputIsHandledSoundly)
{
    size_t replayed = 0;
    for (const Target& t : Targets) {
        for (const auto& path : InputsOf(t.name)) {
            std::ifstream in(path, std::ios::binary);
            // The extra parentheses keep this from being parsed as a function declaration. An
            // empty file gives size 0 and a data() that may be null, so the checks must accept
            // that.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            EXPECT_EQ(t.check(bytes.data(), bytes.size()), "") << path;
            ++replayed;
        }
    }
    // Missing directories are skipped silently, so without this count a run that found no input
    // would pass.
    EXPECT_GT(replayed, 0u) << "the seeds are missing";
}
