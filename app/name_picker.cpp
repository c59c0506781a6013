// The pad's name picker.
#include "app/name_picker.h"

#include "platform/clock.h"
#include "platform/pad.h"
#include "world/highscores.h"

// Start is tested first, so other buttons pressed in the same frame are ignored.
bool NamePicker::Handle(std::string& name, uint16_t presses)
{
    if ((presses & PadStart) != 0)
        return true;
    if ((presses & PadUp) != 0)
        index = (index + 1) % LetterCount;
    // LetterCount is added first so the index cannot go negative: from 0 (A), (0 + 37 - 1) % 37
    // gives 36, the space.
    if ((presses & PadDown) != 0)
        index = (index + LetterCount - 1) % LetterCount;
    if ((presses & (PadLeft | PadB)) != 0)
        EditName(name, CharBackspace);
    if ((presses & (PadRight | PadA)) != 0 && name.size() < MaxNameLength) {
        EditName(name, static_cast<InputCode>(static_cast<unsigned char>(Offered())));
        index = 0;
    }
    return false;
}

// Handle acts on the press itself, so a fresh press only sets the timer: pressed at 1000, the
// first repeat is due at 1400.
uint16_t NamePicker::Repeats(uint16_t held, uint16_t presses, uint32_t now)
{
    const uint16_t pressed = presses & (PadUp | PadDown);
    if (pressed != 0) {
        repeating = pressed;
        nextRepeat = now + RepeatDelayMs;
        return 0;
    }
    if (repeating == 0 || (held & repeating) != repeating) {
        repeating = 0;
        return 0;
    }
    if (ElapsedSigned(now, static_cast<int32_t>(nextRepeat)) < 0)
        return 0;
    // Counted from now, so a slow frame gives one step and not a burst.
    nextRepeat = now + RepeatMs;
    return repeating;
}

std::string NamePicker::Shown(const std::string& name) const
{
    if (name.size() >= MaxNameLength)
        return name;
    return name + (Offered() == ' ' ? '_' : Offered());
}
