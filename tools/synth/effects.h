#pragma once
// The game's sound effects, one recipe per sound id. Each returns the raw mix; the caller sets
// the level and trims the ends.

#include "dsp.h"

#include <string>
#include <vector>

namespace Synth {

struct Recipe {
    std::string id;
    Signal (*render)();
};

// Every effect, in the order the game lists them.
const std::vector<Recipe>& Effects();

}  // namespace Synth
