// The alert with a long server message: building and showing it, then one
// repaint, for messages of 10^4, 10^5 and 10^6 characters, one unbroken word
// and words of six letters with spaces between.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include "platform/foundation/Settings.h"
#include "platform/views/AlertView.h"
#include "platform/views/Window.h"

namespace {

QString message(qsizetype length, bool spaces) {
  QString text;
  text.reserve(length);
  for (qsizetype i = 0; i < length; ++i)
    text += (spaces && i % 7 == 6) ? QLatin1Char(' ') : QChar(u'a' + char16_t(i % 26));
  return text;
}

// Shows the alert and draws the window once (what the customer waits for).
void BM_ShowAlert(benchmark::State& state) {
  const QString text = message(state.range(0), state.range(1) != 0);
  auto& window = lumo::Window::instance();
  for (auto _ : state) {
    auto* alert = lumo::AlertView::show(QStringLiteral("提示"), text, {QStringLiteral("确定")});
    QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture);
    alert->clickButton(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_ShowAlert)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"chars", "spaces"})
    ->Unit(benchmark::kMillisecond);

// One more repaint of an alert on display.
void BM_RepaintAlert(benchmark::State& state) {
  const QString text = message(state.range(0), state.range(1) != 0);
  auto& window = lumo::Window::instance();
  auto* alert = lumo::AlertView::show(QStringLiteral("提示"), text, {QStringLiteral("确定")});
  for (auto _ : state) {
    QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture);
  }
  alert->clickButton(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_RepaintAlert)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"chars", "spaces"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("LUMO_HOME", home.path().toUtf8());
  Q_INIT_RESOURCE(lumo_resources);
  QApplication app(argc, argv);
  lumo::Settings::instance().reload();
  lumo::Window::instance().makeKeyAndVisible();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  lumo::Window::reset();
  return 0;
}
