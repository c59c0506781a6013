// What each fuzzer checks for one input, shared by the libFuzzer targets and by the
// test that replays every input a fuzzer once found (tests/fuzz/). Each returns an
// empty string when the input was handled soundly, or what went wrong; a crash or a
// sanitizer report is a finding too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A data file that decodes is encoded again and decodes to the same map and table.
std::string CheckDataFile(const uint8_t* data, size_t size);
// A key script that parses drives a short headless game on the default map.
std::string CheckKeyScript(const uint8_t* data, size_t size);
// Any command line (arguments split at newlines) is accepted or refused with a reason.
std::string CheckCommandLine(const uint8_t* data, size_t size);
// Level text that parses is written as text again and parses to the same data file.
std::string CheckMapText(const uint8_t* data, size_t size);
// A settings file is read with every problem named briefly, and what is read is written
// and read again to the same settings.
std::string CheckSettingsText(const uint8_t* data, size_t size);
