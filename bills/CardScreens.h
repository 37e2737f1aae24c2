#pragma once
// Registers my bank cards and the no-card page by name.
void registerCardScreens();
