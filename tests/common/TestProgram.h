#pragma once
// The start of every test program (the test folders and the tour): a headless
// application unless a platform is named, a fresh home folder for the process,
// the resources, the settings and the screens registered by name.
#include <functional>

int runTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& body);
