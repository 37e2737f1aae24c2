#pragma once
// Registers every account screen by name, and fills the routes to the
// trade-password screens and the login entry (core/ScreenRoutes.h).
void registerAccountScreens();
