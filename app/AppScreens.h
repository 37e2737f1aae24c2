#pragma once
// Registers, by name, every screen that another feature or the application
// core creates by name. The program entry and the test programs both call it,
// so that a test sees the same screens as the program.
void registerAppScreens();
