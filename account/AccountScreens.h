#pragma once
// Registers the account screens that the application core creates by name,
// and fills the routes to the trade-password screens (core/ScreenRoutes.h).
void registerAccountScreens();
