#pragma once
// Registers the bills screens by name, and fills the route to the bills list
// that other features open (core/ScreenRoutes.h).
void registerBillsScreens();
