// The pad of a machine without pads.
#include "platform/pad.h"

namespace {

class NullPad final : public Pad
{
public:
    void Read(PadState& state) override { state = PadState{}; }
};

} // namespace

std::unique_ptr<Pad> CreateNullPad()
{
    return std::make_unique<NullPad>();
}
