#pragma once
// The product pages that the home page opens by name: the cash-loan page, the
// e-loan page and the instalment calculator.
void registerProductScreens();
