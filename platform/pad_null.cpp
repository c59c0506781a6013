// The pad of a machine without pads, and the pad buttons' names.
#include "platform/pad.h"

#include <cctype>

namespace {

// Supplies a pad that reads as unplugged on every call, and translates pad buttons from and to
// their script names. Both directions go through one table of buttons.
class NullPad final : public Pad
{
public:
    void Read(PadState& state) override { state = PadState{}; }
};

struct NamedButton
{
    // In lower case, because PadButtonFromName lowers its input before comparing.
    const char* name;
    PadButton button;
};

constexpr NamedButton namedButtons[] = {
    {"pad up", PadUp}, {"pad down", PadDown}, {"pad left", PadLeft},   {"pad right", PadRight},
    {"pad a", PadA},   {"pad b", PadB},       {"pad start", PadStart}, {"pad back", PadBack},
};

} // namespace

uint16_t PadButtonFromName(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedButton& b : namedButtons) {
        if (lower == b.name)
            return b.button;
    }
    return 0;
}

const char* NameOfPadButton(uint16_t button)
{
    static constexpr const char* shown[] = {"Pad Up", "Pad Down", "Pad Left",  "Pad Right",
                                            "Pad A",  "Pad B",    "Pad Start", "Pad Back"};
    // Index i serves both tables, so their order must match. A mask of two bits, such as 3, equals
    // no entry and gives null.
    for (size_t i = 0; i < sizeof shown / sizeof shown[0]; ++i)
        if (button == namedButtons[i].button)
            return shown[i];
    return nullptr;
}

std::unique_ptr<Pad> CreateNullPad()
{
    return std::make_unique<NullPad>();
}
