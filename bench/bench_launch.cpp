// Launch benchmark: process start to the first painted frame of the tab bar,
// beside a bare Qt window of the same size built the same way, in one run.
// Prints both medians and their ratio.
//   bench_launch [runs]   (default 15; headless unless QT_QPA_PLATFORM is set)
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
double runOnce(const QString& program, const QString& home, const QString& mode) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LUMO_HOME", home);
  env.insert("LUMO_QUIT_AFTER_FIRST_FRAME", mode);
  p.setProcessEnvironment(env);
  p.start(program, {});
  if (!p.waitForFinished(60000)) {
    p.kill();
    return -1;
  }
  const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
  for (const QByteArray& l : lines)
    if (l.startsWith("first-frame ")) return l.mid(12).toDouble();
  return -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const QString dir = QCoreApplication::applicationDirPath();
  const QString lumo = QDir(dir).filePath("../app/lumo");
  const QString bare = QDir(dir).filePath("lumo-bare-window");
  QTemporaryDir home;
  // A launch after the first: the guide pages were seen, the first-screen choice shows the tab bar.
  QDir().mkpath(home.path() + "/Library/Preferences");
  QFile f(home.path() + "/Library/Preferences/userdefaults.ini");
  if (f.open(QIODevice::WriteOnly)) f.write("[General]\nfirstLaunch=true\n");
  f.close();
  std::vector<double> app1, base;
  runOnce(lumo, home.path(), "tabbar");  // warm the file cache
  runOnce(bare, home.path(), "any");
  for (int i = 0; i < runs; ++i) {
    const double a = runOnce(lumo, home.path(), "tabbar");
    const double b = runOnce(bare, home.path(), "any");
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "a launch did not report its first frame\n");
      return 1;
    }
    app1.push_back(a);
    base.push_back(b);
  }
  const double ma = median(app1), mb = median(base);
  std::printf("launch to first tab-bar frame: median %.1f ms over %d runs\n", ma, runs);
  std::printf("bare Qt window first frame:    median %.1f ms over %d runs\n", mb, runs);
  std::printf("ratio: %.2f\n", mb > 0 ? ma / mb : 0.0);
  return 0;
}
