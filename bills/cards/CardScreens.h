#pragma once
// Registers every card screen by name, and fills the route
// that opens my bank cards or the no-card page (core/ScreenRoutes.h).
void registerCardScreens();
