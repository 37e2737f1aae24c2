#pragma once
// Registers every card screen by name (my bank cards, the no-card page and
// adding a card, which the bills' repayments open too), and fills the route
// that opens my bank cards or the no-card page (core/ScreenRoutes.h).
void registerCardScreens();
