#pragma once
// Calls of the process to the C library that tests watch, or end as a kill
// would. A test program that uses these defines rename() and nanosleep()
// itself: its own definitions come before the C library's, also for Qt's
// (QSaveFile renames its copy into place, QLockFile sleeps while it waits
// for a lock).
#include <QString>
#include <functional>

namespace filecalls {

// Called before each rename of the process with its two paths; answering
// false leaves the files as they are, as a kill at that moment would (the
// caller is told the rename succeeded). Empty: every rename goes through.
using BeforeRename = std::function<bool(const QString& from, const QString& to)>;
void setBeforeRename(BeforeRename hook);

// Called, on the thread that set it, before each sleep of that thread (the
// sleep then happens as asked). Empty: sleeps are not watched.
using BeforeSleep = std::function<void()>;
void setBeforeSleep(BeforeSleep hook);

}  // namespace filecalls
