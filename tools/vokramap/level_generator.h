// The generator of the shipped first level: regions of different maze styles, each with
// its own floor and walls, joined by avenues that run round the wrapping world.
#pragma once

#include <cstdint>

#include "world/data_file.h"

namespace vokramap {

// The same seed always gives the same level.
DataFile GenerateLevel(uint32_t seed);

} // namespace vokramap
