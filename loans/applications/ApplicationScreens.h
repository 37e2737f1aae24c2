#pragma once
// Registers my applications and the application details by name, and fills
// the route to my applications that other features open (core/ScreenRoutes.h).
void registerApplicationScreens();
