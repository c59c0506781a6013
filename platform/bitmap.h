// Uncompressed 24-bit BMP files: decoded into RGB565 surfaces, and written from them
// (screenshots). The decoder checks every size against the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"

// Decodes a 24-bit uncompressed BMP (bottom-up or top-down). Null on anything else,
// with the reason in `error` when it is given.
std::unique_ptr<Surface> DecodeBmp(const uint8_t* data, size_t size, std::string* error = nullptr);

// The page's pictures are stored as the surface's own pixels: "VOKRA565", the width and
// the height (32-bit little-endian), then each row's 5-6-5 pixels (16-bit little-endian).
// The page's download is brotli-compressed, which packs these tighter than PNG does.
constexpr size_t Raw565HeaderSize = 16;

// Decodes a picture: a BMP as DecodeBmp does, a 5-6-5 picture as above, or, where the
// build has Debian's libspng, a PNG of any colour type (the native game's pictures are
// stored so, a fifth of the bytes), each pixel taken as 8-bit red, green and blue exactly
// as from a BMP. Null on anything else.
std::unique_ptr<Surface> DecodePicture(const uint8_t* data, size_t size,
                                       std::string* error = nullptr);

// Reads a whole plain file of up to 256 MB; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// Encodes an uncompressed 24-bit BMP of a width x height picture; `pixel(x, y)` gives
// each pixel as 0xRRGGBB.
std::vector<uint8_t> EncodeBmp24(int32_t width, int32_t height,
                                 const std::function<uint32_t(int32_t, int32_t)>& pixel);
// Encodes 24-bit BMP bytes of a surface (each pixel expanded from RGB565).
std::vector<uint8_t> EncodeBmp(const Surface& surface);
