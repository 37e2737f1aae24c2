#pragma once
// Registers the product pages by name: the cash-loan page, the e-loan page and
// the instalment calculator.
void registerProductScreens();
