// How fast the player's hand goes: the pauses every strategy keeps between its touches.
#pragma once

namespace player {

inline constexpr double kBetweenActionsSeconds = 3.0 / 60;  // a few frames, as a quick hand needs
// After a hand-over the counter takes no touches for two seconds, and the item needs two
// frames more to come back to its place.
inline constexpr double kServeLockSeconds = 2.0 + 2.0 / 60;

}  // namespace player
