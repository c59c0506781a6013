// SHA-256 and HMAC-SHA-256 through OpenSSL.
#include "board/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace {

// Turns what OpenSSL computes into the values the board keeps: both hashes and the random ids pass
// through one hex writer, while the seed is packed straight into an integer. A hash or random call
// that OpenSSL reports as failed ends in std::runtime_error, so its buffer is not used. Nothing is
// kept between calls.
std::string Hex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3f gives '3', then 'f'.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

std::string Sha256Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, size);
}

std::string HmacSha256Hex(const std::string& key, const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest,
             &size) == nullptr)
        throw std::runtime_error("HMAC failed");
    return Hex(digest, size);
}

bool SameSecret(const std::string& a, const std::string& b)
{
    // Lengths must match first, since CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomHex(size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    return Hex(buffer.data(), bytes);
}

uint32_t RandomSeed()
{
    unsigned char b[4];
    if (RAND_bytes(b, 4) != 1)
        throw std::runtime_error("no random bytes");
    // The first byte is the lowest on every machine: bytes 1, 2, 0, 0 give 1 + 512 = 513.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
