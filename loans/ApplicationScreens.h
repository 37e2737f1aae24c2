#pragma once
// Registers my applications and the application details, which other
// screens create by name.
void registerApplicationScreens();
