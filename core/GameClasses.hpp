#pragma once
// The class list of the game's behaviours.

namespace hk {

// Makes every game behaviour known to the loader by its class name. Call once at start-up.
void RegisterGameClasses();

}  // namespace hk
