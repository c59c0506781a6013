// The board's few cryptographic needs, from OpenSSL: hashing a player's secret, signing
// tickets with the server's secret, and random ids and seeds.
#pragma once

#include <cstdint>
#include <string>

std::string Sha256Hex(const std::string& data);
std::string HmacSha256Hex(const std::string& key, const std::string& data);
// Compares in time that does not depend on where two strings differ.
bool SameSecret(const std::string& a, const std::string& b);
std::string RandomHex(size_t bytes);
uint32_t RandomSeed();
