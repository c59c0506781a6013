// The player's secret for the world board: made once from the system's cryptographic
// random source, kept in a file readable by the player alone, sent only as the bearer
// token of an upload, and never printed.
#pragma once

#include <string>

// Bytes of randomness in a secret; it is kept and sent as twice as many hex digits.
constexpr size_t PlayerSecretBytes = 32;

// The secret in the file at `path`; made and stored there (mode 0600, the folder made
// as needed) when there is none. Empty with the reason in `error` when the file is
// damaged, cannot be made, or no random source is there: nothing is sent then.
std::string LoadOrMakePlayerSecret(const std::string& path, std::string& error);

// True for the text of a secret: exactly 64 lower-case hex digits.
bool IsPlayerSecret(const std::string& text);
