#pragma once
// Registers every screen class of the program by name (each feature's own
// and core's web-page screen) and fills the typed routes. The program entry,
// the test programs and the tour all call it: the tour's full run fails when a
// class registered here is on display in none of its pictures.
void registerAppScreens();
