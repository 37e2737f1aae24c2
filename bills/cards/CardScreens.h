#pragma once
// Registers my bank cards and the no-card page by name, and fills the route
// that opens one or the other (core/ScreenRoutes.h).
void registerCardScreens();
