#pragma once
// Registers the statements, the repayments and the card form they open by
// name, and fills the route to the bills list
// that other features open (core/ScreenRoutes.h).
void registerBillsScreens();
