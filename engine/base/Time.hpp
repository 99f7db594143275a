#pragma once
// The one slack for comparing moments of game time.

namespace hk {

// Summed frame times drift by a few ulps: a moment in game time counts as reached when it is
// this close. Routines, delayed destroys, tweens, clip events and the headless mixer all use
// it, so they agree on which frame a moment falls in.
constexpr double kTimeSlack = 1e-7;

}  // namespace hk
