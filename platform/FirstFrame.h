#pragma once
// Launch measurement: with LUMO_QUIT_AFTER_FIRST_FRAME set, the program prints
// "first-frame <ms since process start>" once the window has painted a frame
// whose root is a tab bar (or any root, with the value "any"), then quits.
namespace lumo {
void quitAfterFirstFrameIfAsked();
}
