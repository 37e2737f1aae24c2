// Launch benchmark: from process spawn to the first painted frame, beside two
// floors in plain Qt (lumo-bare-window, Qt Widgets only): a bare window, and
// the same window showing one QLabel of Chinese text (the first use of the
// fonts is most of a launch). The program is launched two ways each round:
//   - first launch: a fresh, empty home folder, as after installation. The
//     program shows its guide pages, and the first frame is the first guide
//     page painted (the customer's first sight of the program); no drawn
//     artwork is kept yet, so Qt SVG and the image plugins load.
//   - later launch: a home folder reused from earlier launches (the guide
//     pages were seen, the drawn artwork is kept); the first frame is the
//     first painted frame of the tab bar.
// Times are on the monotonic clock (ns resolution): the launcher reads it
// just before spawning and the process reads it once its first frame has been
// handed to the display. Runs are interleaved (one of each per round, the
// order rotating), on the offscreen platform and under a virtual X display
// (Xvfb, when installed). Memory is read twice in each run: the resident
// memory at the first frame, and the peak, the most resident memory the
// process held from its start to the end of a fixed window after that frame
// (VmHWM then; what a launch does right after its first frame, such as
// drawing what comes next or posting its first requests, counts), the same
// for the program and the floors. Prints medians, the ratios of the medians,
// the median of the per-round ratios, and both memory figures; and RESULT
// lines (bench/BenchStats.h) for each launch's time over the CJK floor and its
// memory and peak above it, per round.
//   bench_launch [runs] [--offscreen | --xvfb] [--app PATH] [--peak-window MS]
//   (default 15 runs, both platforms, the program built beside this one, a
//   window of 1000 ms)
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchStats.h"

namespace {
struct Program {
  const char* name;
  QString path;
  QStringList args;
  const char* frame;  // what LUMO_QUIT_AFTER_FIRST_FRAME waits for
  // Where the program's home folder comes from: none (the floors), a fresh
  // empty one for every run, or the one folder that every run reuses.
  enum class Home { None, Fresh, Reused } home = Home::None;
};

struct Sample {
  double ms = -1;
  double rssMb = -1;
  double peakMb = -1;
};

// How long a run goes on after its first frame before its peak is read.
int g_peakWindowMs = 1000;

qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Sample runOnce(const Program& prog, QProcessEnvironment env, const QString& reusedHome) {
  QTemporaryDir fresh;
  if (prog.home == Program::Home::Fresh) env.insert("LUMO_HOME", fresh.path());
  if (prog.home == Program::Home::Reused) env.insert("LUMO_HOME", reusedHome);
  QProcess p;
  env.insert("LUMO_QUIT_AFTER_FIRST_FRAME", prog.frame);
  env.insert("LUMO_PEAK_AFTER_FIRST_FRAME_MS", QString::number(g_peakWindowMs));
  env.insert("LUMO_LAUNCH_T0_NS", QString::number(monotonicNs()));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(prog.path, prog.args);
  Sample s;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return s;
  }
  for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = l.trimmed().split(' ');  // first-frame <ms> rss <kB>, then peak <kB>
    if (f.size() == 4 && f[0] == "first-frame") {
      s.ms = f[1].toDouble();
      s.rssMb = f[3].toDouble() / 1024.0;
    }
    if (f.size() == 2 && f[0] == "peak") s.peakMb = f[1].toDouble() / 1024.0;
  }
  if (s.peakMb < 0) s.ms = -1;  // a run that did not report its peak reported nothing whole
  return s;
}

using bench::median;

// A virtual X display for the runs; stopped when this goes.
class VirtualDisplay {
 public:
  bool start() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) return false;
    m_proc.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QByteArray out;
    while (m_proc.waitForReadyRead(10000)) {
      out += m_proc.readAllStandardOutput();
      if (out.contains('\n')) break;
    }
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    if (!ok) return false;
    m_display = QStringLiteral(":%1").arg(n);
    return true;
  }
  QString display() const { return m_display; }
  ~VirtualDisplay() {
    if (m_proc.state() == QProcess::NotRunning) return;
    m_proc.terminate();
    if (!m_proc.waitForFinished(5000)) m_proc.kill();
    m_proc.waitForFinished();
  }

 private:
  QProcess m_proc;
  QString m_display;
};

// The programs of a round, in the order measure() reads them.
enum { kFirstLaunch, kLaterLaunch, kBare, kCjk };

bool measure(const char* where, const QString& shortName, const QProcessEnvironment& env,
             const std::vector<Program>& programs, int runs) {
  const size_t n = programs.size();
  // The reused home: made by a first launch of its own (the guide pages,
  // which records them as seen), then reused by every later launch.
  QTemporaryDir reused;
  Program first = programs[kFirstLaunch];
  first.home = Program::Home::Reused;
  if (runOnce(first, env, reused.path()).ms < 0) {
    std::fprintf(stderr, "%s: the first launch in the reused home did not report its first frame\n", where);
    return false;
  }
  std::vector<std::vector<double>> ms(n), rss(n), peak(n);
  // The two launches, each held to the floors per round.
  struct Launch {
    int index;
    const char* measure;  // the RESULT lines' words for it
    std::vector<double> overCjk, overBare, rssOver, peakOver;
  } launches[] = {{kFirstLaunch, "first launch (fresh home) to the first guide page", {}, {}, {}, {}},
                  {kLaterLaunch, "later launch (reused home) to the first tab-bar frame", {}, {}, {}, {}}};
  for (const Program& p : programs) runOnce(p, env, reused.path());  // warm the file cache, keep the artwork
  for (int r = 0; r < runs; ++r) {
    std::vector<Sample> round(n);
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (k + r) % n;
      round[i] = runOnce(programs[i], env, reused.path());
      if (round[i].ms < 0) {
        std::fprintf(stderr, "%s: %s did not report its first frame\n", where, programs[i].name);
        return false;
      }
      ms[i].push_back(round[i].ms);
      rss[i].push_back(round[i].rssMb);
      peak[i].push_back(round[i].peakMb);
    }
    for (Launch& l : launches) {
      l.overCjk.push_back(round[l.index].ms / round[kCjk].ms);
      l.overBare.push_back(round[l.index].ms / round[kBare].ms);
      l.rssOver.push_back(round[l.index].rssMb - round[kCjk].rssMb);
      l.peakOver.push_back(round[l.index].peakMb - round[kCjk].peakMb);
    }
  }
  std::printf(
      "\n%s, %d interleaved rounds, medians (spawn to first painted frame; resident memory then; peak until %d ms "
      "later):\n",
      where, runs, g_peakWindowMs);
  for (size_t i = 0; i < n; ++i)
    std::printf("  %-50s %8.2f ms  %6.1f MB  peak %6.1f MB\n", programs[i].name, median(ms[i]), median(rss[i]),
                median(peak[i]));
  const double cjk = median(ms[kCjk]), bare = median(ms[kBare]);
  for (const Launch& l : launches) {
    const size_t i = size_t(l.index);
    std::printf("  %s:\n", programs[i].name);
    std::printf("    time ratio to the bare window:   %.2f (median of per-round ratios %.2f)\n", median(ms[i]) / bare,
                median(l.overBare));
    std::printf("    time ratio to the CJK label:     %.2f (median of per-round ratios %.2f)\n", median(ms[i]) / cjk,
                median(l.overCjk));
    std::printf("    memory over the CJK label:       %+.1f MB\n", median(rss[i]) - median(rss[kCjk]));
    std::printf("    peak over the CJK label's:       %+.1f MB\n", median(peak[i]) - median(peak[kCjk]));
    bench::result(qPrintable(QStringLiteral("%1, %2: time over plain Qt + CJK label").arg(l.measure, shortName)),
                  l.overCjk, "x", "<= 1.30");
    bench::result(qPrintable(QStringLiteral("%1, %2: resident memory then, over that floor").arg(l.measure, shortName)),
                  l.rssOver, "MB", "<= +12");
    bench::result(qPrintable(QStringLiteral("%1, %2: peak memory until %3 s later, over that floor's")
                                 .arg(l.measure, shortName)
                                 .arg(g_peakWindowMs / 1000.0)),
                  l.peakOver, "MB", "<= +12");
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 15;
  bool offscreen = true, xvfb = true;
  const QString dir = QCoreApplication::applicationDirPath();
  QString lumo = QDir(dir).filePath("../app/lumo");
  for (int i = 1; i < argc; ++i) {
    const QByteArray a = argv[i];
    if (a == "--app" && i + 1 < argc)
      lumo = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--peak-window" && i + 1 < argc)
      g_peakWindowMs = std::max(1, QByteArray(argv[++i]).toInt());
    else if (a == "--offscreen")
      xvfb = false;
    else if (a == "--xvfb")
      offscreen = false;
    else
      runs = std::max(1, a.toInt());
  }
  const QString bare = QDir(dir).filePath("lumo-bare-window");
  // In the order of kFirstLaunch, kLaterLaunch, kBare, kCjk.
  const std::vector<Program> programs = {
      {"app, first launch (fresh home, first guide page)", lumo, {}, "any", Program::Home::Fresh},
      {"app, later launch (reused home, first tab bar)", lumo, {}, "tabbar", Program::Home::Reused},
      {"plain Qt window", bare, {}, "any"},
      {"plain Qt window, CJK QLabel", bare, {"--cjk"}, "any"},
  };
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  bool ok = true;
  if (offscreen) {
    QProcessEnvironment e = env;
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.remove("DISPLAY");
    ok = measure("offscreen", QStringLiteral("offscreen"), e, programs, runs) && ok;
  }
  if (xvfb) {
    VirtualDisplay display;
    if (!display.start()) {
      std::fprintf(stderr, "Xvfb is not available: no runs on an X display\n");
      return ok ? 0 : 1;
    }
    QProcessEnvironment e = env;
    e.insert("QT_QPA_PLATFORM", "xcb");
    e.insert("DISPLAY", display.display());
    ok = measure(qPrintable("X display (Xvfb " + display.display() + ")"), QStringLiteral("Xvfb"), e, programs, runs) &&
         ok;
  }
  return ok ? 0 : 1;
}
