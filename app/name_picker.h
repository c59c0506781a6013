// Name entry with a pad, arcade style: Up and Down change the letter offered at the
// cursor (A-Z, 0-9, space, round and round), Right or A fixes it and moves on, Left or
// B deletes the last letter, Start ends the entry as Enter does. The name keeps its
// limit of 20 characters; the keyboard types into the same name at the same time.
#pragma once

#include <cstdint>
#include <string>

class NamePicker
{
public:
    // The letters offered, in the order Up goes through them.
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    static constexpr int32_t LetterCount = sizeof Letters - 1;

    // The next name entry offers A first.
    void Reset() { index = 0; }
    // Up or Down held on: after RepeatDelayMs it steps again every RepeatMs, so that the
    // far letters are quickly reached. `held` are the PadButton bits held now, `presses`
    // those pressed this frame; returns the Up and Down steps due now.
    uint16_t Repeats(uint16_t held, uint16_t presses, uint32_t now);
    // The letter offered now.
    char Offered() const { return Letters[index]; }
    // Acts on the pad buttons (PadButton bits) pressed this frame. True when Start ended
    // the entry; the letter offered then is not added, as nothing was fixed.
    bool Handle(std::string& name, uint16_t presses);
    // The name field as shown while a pad is plugged in: the name, then the offered
    // letter (space shown as "_") while there is room for it.
    std::string Shown(const std::string& name) const;

    static constexpr int32_t RepeatDelayMs = 400;
    static constexpr int32_t RepeatMs = 120;

private:
    int32_t index = 0;
    uint16_t repeating = 0; // PadUp or PadDown while one is held
    uint32_t nextRepeat = 0;
};
