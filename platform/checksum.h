// The two checksums of the PNG format, also used to tell one data file from another.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 (ISO 3309, as PNG and zlib use it); `crc` continues an earlier result.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 (RFC 1950); `adler` continues an earlier result.
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);
