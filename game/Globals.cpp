/*
 * Holds the shared game state; resetGlobals() must repeat the initialisers' values.
 */
#include "game/Globals.hpp"

int Get_Level_No = 1;
int HINTS = 3;
int MUSIC = 1;
int Select_Level = 0;
int Is_Level_Score = 0;

void resetGlobals()
{
    Get_Level_No = 1;
    HINTS = 3;
    MUSIC = 1;
    Select_Level = 0;
    Is_Level_Score = 0;
}
