#pragma once
// The start of every test program (the test folders and the tour): a headless
// application unless a platform is named, a fresh home folder for the process,
// the resources, the settings and every screen registered by name (asking for
// a name nobody registered is fatal).
#include <functional>

int runTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& body);
