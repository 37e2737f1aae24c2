#pragma once
// The loan-product screens that the rest of the program creates by name.
#include "core/ScreenFactory.h"

void registerLoanScreens();
