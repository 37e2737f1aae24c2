/*
 * The C library's rename and nanosleep are replaced for the whole process by the two definitions
 * here. Each one looks up the next definition once with dlsym(RTLD_NEXT). It then calls that
 * definition after consulting a hook kept in file-level globals by the filecalls setters.
 */
#include "tests/common/FileCalls.h"

#include <dlfcn.h>
#include <pthread.h>

#include <QFile>
#include <atomic>
#include <ctime>

namespace {
filecalls::BeforeRename g_beforeRename;
// Other threads sleep too: they read only the two atomics.
filecalls::BeforeSleep g_beforeSleep;
std::atomic<bool> g_watchingSleeps{false};
std::atomic<pthread_t> g_sleeper{};
}  // namespace

namespace filecalls {
void setBeforeRename(BeforeRename hook) { g_beforeRename = std::move(hook); }
void setBeforeSleep(BeforeSleep hook) {
  // Watching is switched off first and on last, so another thread never sees a half-replaced
  // sleeper or hook.
  g_watchingSleeps = false;
  g_sleeper = pthread_self();
  g_beforeSleep = std::move(hook);
  g_watchingSleeps = bool(g_beforeSleep);
}
}  // namespace filecalls

extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  // A hook answering false makes the call report success (0) without touching the files.
  if (g_beforeRename && !g_beforeRename(QFile::decodeName(from), QFile::decodeName(to))) return 0;
  return real(from, to);
}

extern "C" int nanosleep(const timespec* duration, timespec* remaining) {
  using Sleep = int (*)(const timespec*, timespec*);
  static const auto real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
  // Only the thread that installed the hook triggers it; other threads sleep straight through.
  if (g_watchingSleeps && pthread_equal(pthread_self(), g_sleeper)) g_beforeSleep();
  return real(duration, remaining);
}
