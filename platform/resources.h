// The pictures, sounds, icon and translation catalogues built into the executable, found by their
// ids.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int ResTileSheet = 107;
constexpr int ResGameOver = 108;
constexpr int ResSidebar = 109;
constexpr int ResBackdrop = 110;
constexpr int ResIcon = 118;
constexpr int ResEatSound = 120;
constexpr int ResStartMusic = 122;
constexpr int ResCatalogueDe = 130; // the German gettext catalogue (res/de.mo)

struct Resource
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    explicit operator bool() const { return data != nullptr && size > 0; }
};

// The embedded bytes of resource `id`; empty when there is none.
Resource FindResource(int id);

// The bytes are part of the executable's read-only image: once a resource has been
// decoded into memory of its own, its pages can go back to the system (a later
// FindResource reads them in again from the file). Keeps the game's footprint small.
void ReleaseResourcePages(const Resource& resource);
