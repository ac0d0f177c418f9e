#pragma once
// The back key (Escape on a desktop, the back button of a phone) goes to the running
// screen (game::Screen::onBackKey), which taps its own button there through the same
// touch path as a finger, so everything a tap would do happens and nothing else.
//   main screen: the exit button; level: the pause button, or Resume when the pause
//   popup is open. Every other screen ignores it.
namespace game {

void goBack();

} // namespace game
