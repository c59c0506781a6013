// The drawing reads the rules, as it may; with the rule above that makes a circle.
#pragma once

#include "world/draws.h"
