#pragma once
// The game-wide state: plain globals shared by every screen, alive for the whole
// process. Their names are the game's own and appear in logs and tools.

extern int Get_Level_No;   // highest unlocked case, 1 to 5
extern int HINTS;          // hints left in the level in play
extern int MUSIC;          // 1 = sound on, 0 = off; never stored
extern int Select_Level;   // the case chosen for play, 1 to 5
extern int Is_Level_Score; // score of the level in play; may go below zero

// Keys of the settings store.
namespace keys {
inline constexpr const char* isRunMoreThanOnce = "isRunMoreThanOnce";
inline constexpr const char* GET_LEVEL_NO = "GET_LEVEL_NO";
inline constexpr const char* get_Hints = "get_Hints";
inline constexpr const char* Select_Level = "Select_Level";
inline constexpr const char* SET_LEVEL_SCORE = "SET_LEVEL_SCORE";
} // namespace keys

// Puts the globals back to their values at process start (for tests that run the
// game several times in one process).
void resetGlobals();
