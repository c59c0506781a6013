// Table-driven CRC-32 and Adler-32.
#include "platform/checksum.h"

#include <array>

namespace {

// Entry n is byte n put through eight shift-and-xor steps, low bit first, built once on the first
// call. For n = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    const auto& table = CrcTable();
    // Undoes the closing inversion of an earlier call, so its result can be passed back in to
    // continue.
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler)
{
    constexpr uint32_t Mod = 65521;
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    // 5552 bytes is the most that can be summed before b could pass 2^32.
    while (size > 0) {
        const size_t n = size < 5552 ? size : 5552;
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        // Reducing once per block is enough; one byte 97 from the default 1 gives 0x00620062.
        a %= Mod;
        b %= Mod;
        data += n;
        size -= n;
    }
    return (b << 16) | a;
}
