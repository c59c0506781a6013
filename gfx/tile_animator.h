// Tile animation: the map never changes for it; a remap table decides which cell's
// picture is shown for each cell, and stepping an animation rotates the pictures of its
// cells. One flag per cell tells the map view which pictures changed since it last drew.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class TileAnimator
{
public:
    struct TileAnimation
    {
        int32_t rate = 1; // steps per second
        int32_t frameCount = 0;
        int32_t lastStep = 0; // tick count of the last step
        std::vector<int32_t> cells;
        bool still = false; // stands at its first picture (the player asked for no flashes)
    };

    std::array<int16_t, 3600> remap{};
    std::vector<TileAnimation> animations;
    int32_t animationCount = 0;
    std::array<uint8_t, 3600> cellDrawn{}; // 0 while the cell's picture counts as changed

    void Init(int32_t count);
    void Define(int32_t index, int32_t frameCount, int32_t rate);
    void SetFrame(int32_t index, int32_t slot, int32_t cell);
    void Update(uint32_t now);
    // The cell whose picture is shown for `cell`; a cell outside the sheet maps to itself.
    // Inline, with IsDrawn: the map view asks both for each of its 3721 tiles.
    int32_t Resolve(int32_t cell) const { return InSheet(cell) ? remap[cell] : cell; }
    // Whether the picture shown for `cell` is unchanged since the map view drew it; cells
    // outside the sheet count as drawn.
    bool IsDrawn(int32_t cell) const { return !InSheet(cell) || cellDrawn[cell] != 0; }
    // Whether any cell's flag says changed: a map view that drew everything since has
    // nothing to look for.
    bool AnyChanged() const { return anyChanged; }
    // Some picture changed outside a step: the map view looks for it.
    void MarkChanged() { anyChanged = true; }
    void MarkAllDrawn()
    {
        cellDrawn.fill(1);
        anyChanged = false;
    }
    void Destroy();

private:
    static bool InSheet(int32_t cell) { return cell >= 0 && cell < 3600; }
    bool anyChanged = true; // some cellDrawn flag may be 0
};

// Sets up the game's five animations (flames, three pipes, ghost faces).
void DefineGameAnimations(TileAnimator& animator);
// Stills (or starts again) the animations that flash or flicker, the flames: for players
// whom flicker hurts. Only the pictures change; nothing of the rules reads them.
void StillFlashingAnimations(TileAnimator& animator, bool still);
