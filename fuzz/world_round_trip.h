// What both whole-world targets check last: a world's save loads into a
// fresh world that saves the same text again.
#ifndef FUZZ_WORLD_ROUND_TRIP_H
#define FUZZ_WORLD_ROUND_TRIP_H

#include <string>

#include "world.h"

namespace fuzz {

// Saves the world to `file` (in the memory root) and returns the text;
// aborts when the save fails.
std::string SaveWorld(host::World& world, const char* file);

// Loads the saved file into a fresh world on the root and saves that world
// again; aborts unless the load succeeds and the text is the same, the
// random numbers' state included. The world that saved must be gone: a load
// starts a new session.
void CheckLoadsBack(const std::string& root, const char* file, const std::string& saved);

}  // namespace fuzz

#endif
