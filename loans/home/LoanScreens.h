#pragma once
// Registers the home page and the booking screen by name.
#include "core/ScreenFactory.h"

void registerLoanScreens();
