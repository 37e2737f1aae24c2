// AddressSanitizer's defaults for the programs that run the page engine in
// the sanitizer build. The engine (Qt WebEngine, not built with the
// sanitizers) frees some of its own objects through a base of another size,
// which the new/delete size check reports from inside the engine. That one
// check is off here; every other check, leaks included, stays on, and the
// options set in the environment still apply on top.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
