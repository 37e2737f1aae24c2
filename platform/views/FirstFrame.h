#pragma once
// The window's first painted frame.
//
// Launch measurement: with LUMO_QUIT_AFTER_FIRST_FRAME set, the program prints
//   first-frame <ms> rss <kB>
// once the window has painted (and handed to the display) a frame whose root
// is a tab bar (or any root, with the value "any"), then quits. <ms> is
// counted on the monotonic clock from LUMO_LAUNCH_T0_NS (nanoseconds of
// CLOCK_MONOTONIC, taken by the launcher just before it spawned the process),
// or from the process's start time when that is not given (10 ms steps);
// <kB> is the resident memory at that moment. With
// LUMO_PEAK_AFTER_FIRST_FRAME_MS=<ms> as well, it runs on for that many
// milliseconds of real time after the frame, then prints
//   peak <kB>
// the most resident memory it held from its start until then (VmHWM), and
// quits.
#include <functional>

namespace lumo {

void quitAfterFirstFrameIfAsked();
// Runs f once, on a later turn of the event loop, after the window's first
// painted frame (of any root). For work that must not delay that frame.
void afterFirstFrame(std::function<void()> f);
// Whether that frame is still to come for someone waiting for it (the
// program waits from its start; test programs usually do not wait). Work a
// view can do later leaves it to the frame after.
bool firstFramePending();
// Back to before the first frame, with nobody waiting for it: a test program
// runs many tests, each of which may wait for "the first frame" as the
// program does from its start.
void forgetFirstFrameForTests();

}  // namespace lumo
