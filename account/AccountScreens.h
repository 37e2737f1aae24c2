#pragma once
// Registers the account screens that the application core creates by name.
void registerAccountScreens();
