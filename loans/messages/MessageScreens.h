#pragma once
// Registers the message centre and its two detail screens by name.
void registerMessageScreens();
