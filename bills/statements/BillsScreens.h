#pragma once
// Registers the statements and the repayments by name, and fills the route
// to the bills list that other features open (core/ScreenRoutes.h).
void registerBillsScreens();
