#pragma once
// The process-wide random generators: one for the game's random choices,
// one reserved for theme scripts (the Lua table "MersenneTwister"). Both are
// seeded from the clock at start-up. Neither has a lock.

#include <cstdint>
#include <random>

using RandomGen = std::mt19937;

extern RandomGen GlobalRandomGenerator;
extern RandomGen ScriptRandomGenerator;
// Another subsystem's name for the game's generator.
inline RandomGen &RandomSource = GlobalRandomGenerator;

// Seed 0 takes the calendar time in whole seconds.
void SeedRandomGenerator(RandomGen &generator, uint32_t seed = 0);
