/*
 * Holds the data that sets the five cases apart and hands out one record by its number. The
 * records must stay in order of number, because caseRecord() finds them by position alone. Each
 * unlocks the next case, up to case 5, which stores nothing. Case 1 is the only one that stacks
 * the case selection when hints run out and restarts without a fade. Cases 1 to 3 draw objects and
 * panels at 1.3, cases 4 and 5 at 1.5 and 1.0. A field left out, or a list of fewer than ten
 * positions, still compiles, so check new records by hand.
 */
#include "level/CaseRecord.hpp"

#include <iterator>

#include "engine/core/Assert.hpp"

#include "game/ScreenId.hpp"

namespace level {
namespace {

// Naming oddities kept on purpose (the pack's file names rely on them): case 3's background and decoration
// are the ones named with a 4 ("Bg_pahse_4.png"), case 4's follow another pattern ("Phase_4_Bg.png"), and
// no background or decoration is named with a 3; case 3's objects, panels and clue do carry its 3.
const CaseRecord kCases[] = {
    {.number = 1, .className = game::screenName(game::ScreenId::Phase_1).data(),
     .background = "Bg_pahse_1.png", .decoration = "Decorate_pahse_1.png",
     .objectPattern = "Finding_Obj_1_%d.png", .panelPattern = "Panal_Obj_1_%d.png",
     .objectScale = 1.3f, .panelScale = 1.3f,
     .objectPositions = {{{374, 250}, {206, 598}, {223, 394}, {21, 554}, {575, 439},
                          {65, 250}, {558, 143}, {627, 610}, {162, 556}, {892, 298}}},
     .gameOverSound = "play_btn.mp3",
     .cluePicture = "Clue_phase_1.png", .unlocksCase = 2,
     .outOfHintsHome = OutOfHintsHome::StackCaseSelection, .hintResumeSound = "Button.mp3",
     .pauseSound = "play_btn.mp3", .resumeSound = "Button.mp3", .restartFades = false, .restartSound = "Button.mp3"},
    {.number = 2, .className = game::screenName(game::ScreenId::Phase_2).data(),
     .background = "Bg_pahse_2.png", .decoration = "Decorate_pahse_2.png",
     .objectPattern = "Finding_Obj_2_%d.png", .panelPattern = "Panal_Obj_2_%d.png",
     .objectScale = 1.3f, .panelScale = 1.3f,
     .objectPositions = {{{25, 175}, {380, 460}, {465, 245}, {640, 209}, {1000, 269},
                          {498, 553}, {33, 558}, {593, 375}, {269, 275}, {977, 366}}},
     .gameOverSound = "Button.mp3",
     .cluePicture = "Clue_phase_2.png", .unlocksCase = 3,
     .outOfHintsHome = OutOfHintsHome::MainScreen, .hintResumeSound = "Button.mp3",
     .pauseSound = "play_btn.mp3", .resumeSound = "Button.mp3", .restartFades = true, .restartSound = "Button.mp3"},
    {.number = 3, .className = game::screenName(game::ScreenId::Phase_3).data(),
     .background = "Bg_pahse_4.png", .decoration = "Decorate_pahse_4.png",
     .objectPattern = "Finding_Obj_3_%d.png", .panelPattern = "Panal_Obj_3_%d.png",
     .objectScale = 1.3f, .panelScale = 1.3f,
     .objectPositions = {{{544, 157}, {699, 151}, {873, 581}, {256, 173}, {55, 140},
                          {257, 449}, {705, 505}, {482, 203}, {430, 158}, {95, 415}}},
     .gameOverSound = "play_btn.mp3",
     .cluePicture = "Clue_phase_3.png", .unlocksCase = 4,
     .outOfHintsHome = OutOfHintsHome::MainScreen, .hintResumeSound = "play_btn.mp3",
     .pauseSound = "play_btn.mp3", .resumeSound = "play_btn.mp3", .restartFades = true,
     .restartSound = "Button_press.mp3"},
    {.number = 4, .className = game::screenName(game::ScreenId::Phase_4).data(),
     .background = "Phase_4_Bg.png", .decoration = "Phase_4_Decorate.png",
     .objectPattern = "Finding_Obj_4_%d.png", .panelPattern = "Panal_Obj_4_%d.png",
     .objectScale = 1.5f, .panelScale = 1.0f,
     .objectPositions = {{{285, 269}, {639, 500}, {500, 250}, {776, 268}, {985, 229},
                          {662, 205}, {603, 142}, {35, 289}, {159, 213}, {385, 324}}},
     .gameOverSound = "Button.mp3",
     .cluePicture = "Clue_phase_4.png", .unlocksCase = 5,
     .outOfHintsHome = OutOfHintsHome::MainScreen, .hintResumeSound = "Button.mp3",
     .pauseSound = "Button.mp3", .resumeSound = "Button.mp3", .restartFades = true, .restartSound = "Button.mp3"},
    {.number = 5, .className = game::screenName(game::ScreenId::Phase_5).data(),
     .background = "Bg_pahse_5.png", .decoration = "Decorate_pahse_5.png",
     .objectPattern = "Finding_Obj_5_%d.png", .panelPattern = "Panal_Obj_5_%d.png",
     .objectScale = 1.5f, .panelScale = 1.0f,
     .objectPositions = {{{405, 317}, {526, 496}, {661, 339}, {1000, 289}, {903, 175},
                          {771, 226}, {357, 145}, {764, 390}, {88, 237}, {757, 165}}},
     .gameOverSound = "play_btn.mp3",
     .cluePicture = "Clue_phase_5.png", .unlocksCase = 0,
     .outOfHintsHome = OutOfHintsHome::MainScreen, .hintResumeSound = "Button.mp3",
     .pauseSound = "Button.mp3", .resumeSound = "Button.mp3", .restartFades = true, .restartSound = "Button.mp3"},
};

} // namespace

// Returns a reference to constant data that lives as long as the program, so callers may keep it
// and need not copy the record.
const CaseRecord& caseRecord(int number)
{
    // The upper bound follows the table's size, so a sixth record would be accepted here without a
    // change; levelScreen() would still stop at 5, and case 5 would still unlock nothing. The cast
    // keeps the comparison between signed numbers.
    ENG_ASSERT(number >= 1 && number <= static_cast<int>(std::size(kCases)), "the cases are numbered from 1");
    // Cases count from 1 and the array from 0: caseRecord(3) returns kCases[2], whose number is 3.
    // A 0 would index before the array, which is why the range is asserted first.
    return kCases[number - 1];
}

} // namespace level
