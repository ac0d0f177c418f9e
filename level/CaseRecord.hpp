#pragma once
// What one case is: its pictures and objects for the scene, and the few ways in which
// the level's handlers behave differently from case to case. The five cases are five
// of these records and one implementation.
#include <array>

#include "engine/core/Types.hpp"

namespace level {

inline constexpr int kObjects = 10;

enum class OutOfHintsHome {
    StackCaseSelection, // Shop_click: the case selection screen over the level
    MainScreen,         // clickedHomePopup: the main screen after a fade
};

struct CaseRecord {
    int number;            // 1 to 5
    const char* className; // "Phase_1" ...

    // The scene and its objects.
    const char* background;
    const char* decoration;
    const char* objectPattern; // one %d for the object number
    const char* panelPattern;  // one %d for the object number
    float objectScale;         // times the design-space factors
    float panelScale;          // times the design-space factors
    std::array<eng::Vec2, kObjects> objectPositions; // design space, objects 1 to 10

    // Clock and game over.
    const char* gameOverSound;

    // Evidence scan and completion.
    const char* cluePicture;
    int unlocksCase; // stored under "GET_LEVEL_NO" on completion; 0 stores nothing

    // Hints.
    OutOfHintsHome outOfHintsHome;
    const char* hintResumeSound;

    // Pause menu.
    const char* pauseSound;
    const char* resumeSound;
    bool restartFades; // false: the new level replaces this one at once
    const char* restartSound;
};

// Cases 1 to 5.
const CaseRecord& caseRecord(int number);

} // namespace level
