#pragma once
// The back key (Escape on a desktop or a page, the back gesture of a phone) and the
// interruptions of play go to the running screen: game::Screen::onBackKey, which taps
// the screen's own button for going back through the same touch path as a finger (or,
// on a screen without one, runs its change to the screen before it), and
// game::Screen::onPlayInterrupted, which a level answers with its pause popup.
namespace game {

void goBack();
void interruptPlay();

} // namespace game
