// The remap table, the animation steps and the changed-picture flags.
#include "gfx/tile_animator.h"

#include <cstddef>

#include "platform/clock.h"

// Animates tiles by rotating entries of the remap table and clearing the drawn flags of the cells
// concerned. Init comes first, for it sizes the list that Define and SetFrame write into; both
// ignore an index beyond it. Define must precede SetFrame, as it resets the slots. Update then
// steps whatever is due.
void TileAnimator::Init(int32_t count)
{
    animationCount = count > 0 ? count : 0;
    for (int32_t c = 0; c < 3600; ++c)
        remap[c] = static_cast<int16_t>(c);
    cellDrawn.fill(0);
    anyChanged = true;
    // The animations of an earlier run are released here, not left behind.
    animations.assign(static_cast<size_t>(animationCount), TileAnimation{});
}

void TileAnimator::Define(int32_t index, int32_t frameCount, int32_t rate)
{
    if (index < 0 || index >= animationCount)
        return;
    TileAnimation& a = animations[index];
    // Kept at 1 or more because Update divides 1000 by it.
    a.rate = rate > 0 ? rate : 1;
    a.frameCount = frameCount > 0 ? frameCount : 0;
    // Slots hold cell 0 until SetFrame fills them.
    a.cells.assign(static_cast<size_t>(a.frameCount), 0);
    a.lastStep = 0;
}

void TileAnimator::SetFrame(int32_t index, int32_t slot, int32_t cell)
{
    if (index < 0 || index >= animationCount || !InSheet(cell))
        return;
    TileAnimation& a = animations[index];
    if (slot >= 0 && slot < a.frameCount)
        a.cells[slot] = cell;
}

void TileAnimator::Update(uint32_t now)
{
    for (TileAnimation& a : animations) {
        // Rate 8 gives a step every 125 ms. A late call makes one step, not several, since
        // lastStep is set to now.
        if (a.frameCount <= 0 || a.still || ElapsedSigned(now, a.lastStep) < 1000 / a.rate)
            continue;
        a.lastStep = static_cast<int32_t>(now);
        // Saved because the loop overwrites it: cells showing 60, 61, 62 show 61, 62, 60 after one
        // step.
        const int16_t first = remap[a.cells[0]];
        for (int32_t k = 0; k + 1 < a.frameCount; ++k) {
            remap[a.cells[k]] = remap[a.cells[k + 1]];
            cellDrawn[a.cells[k]] = 0;
        }
        remap[a.cells[a.frameCount - 1]] = first;
        cellDrawn[a.cells[a.frameCount - 1]] = 0;
        anyChanged = true;
    }
}

void TileAnimator::Destroy()
{
    animations.clear();
    // The remap table is left alone, so Resolve goes on giving the pictures of the last step.
    animationCount = 0;
}

void DefineGameAnimations(TileAnimator& animator)
{
    animator.Define(0, 16, 8);
    for (int32_t i = 0; i < 16; ++i)
        animator.SetFrame(0, i, 960 + i);
    animator.Define(1, 10, 5);
    animator.Define(2, 10, 5);
    animator.Define(3, 10, 5);
    // Animation 1 takes the odd cells 1621 to 1639; 2 and 3 interleave, even cells 1680 to 1698
    // and odd cells 1681 to 1699, so no cell is rotated twice.
    for (int32_t i = 0; i < 10; ++i) {
        animator.SetFrame(1, i, 1621 + 2 * i);
        animator.SetFrame(2, i, 1680 + 2 * i);
        animator.SetFrame(3, i, 1681 + 2 * i);
    }
    animator.Define(4, 35, 10);
    for (int32_t i = 0; i < 35; ++i)
        animator.SetFrame(4, i, 60 + i);
}

void StillFlashingAnimations(TileAnimator& animator, bool still)
{
    constexpr int32_t Flames = 0;
    if (Flames >= animator.animationCount)
        return;
    TileAnimator::TileAnimation& a = animator.animations[Flames];
    if (a.still == still)
        return;
    a.still = still;
    // Starting again needs no reset: Update rotates on from the pictures that stilling put back.
    if (!still)
        return;
    // Back at its first picture, so that every flame shows the same still one.
    for (int32_t cell : a.cells) {
        if (cell >= 0 && cell < static_cast<int32_t>(animator.remap.size())) {
            animator.remap[static_cast<size_t>(cell)] = static_cast<int16_t>(cell);
            animator.cellDrawn[static_cast<size_t>(cell)] = 0;
        }
    }
    animator.MarkChanged();
}
