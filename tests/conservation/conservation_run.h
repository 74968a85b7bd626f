// A seeded random sequence of what users and ships do with a crew, in a world
// of landers (the real module), ships whose crew managers the test holds (a
// second crew component, as another vessel module would bring, which can
// also eject), figures and transfers: EVAs, ejections, walking in, moving
// figures into airlock boxes that overlap, transfers, docking and undocking,
// deleting and adding ships, saving and loading in the same or a fresh world,
// and record files that are missing, unreadable, unwritable or spoilt. After
// every step every member must exist exactly once.
#ifndef TESTS_CONSERVATION_CONSERVATION_RUN_H
#define TESTS_CONSERVATION_CONSERVATION_RUN_H

#include <cstdint>
#include <map>
#include <string>

#include "temp_root.h"

namespace conservation {

// Prepares a root for runs: the class of the ships the test holds.
void PrepareRoot(const testsupport::TempRoot& root);

// How often members went from one kind of place to another between two
// checks ("aboard -> figure", "transfer -> aboard", ...), so that a run can
// show what it exercised.
typedef std::map<std::string, int> Moves;

// Runs the sequence of that seed (about `actions` actions) on the root. An
// empty text when every member existed exactly once after every step; else
// the seed, what went wrong, where everybody was, and every action up to
// then. moves, when given, adds up the members' moves.
std::string RunSequence(const testsupport::TempRoot& root, uint64_t seed, int actions,
                        Moves* moves = nullptr);

}  // namespace conservation

#endif
