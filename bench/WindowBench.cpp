// The window's model view from a click to the picture: each iteration clicks
// a button and runs the event loop until the build-ready model of the new
// landscape is shown. Reported beside the time: click_ms, the longest a click
// held the window's thread itself, and stall_ms, the longest the window's
// thread answered no event (a 1 ms timer's longest gap, less 1 ms) while the
// model was planned and drawn. The view should be current within 150 ms of a
// click at the default settings, and no event should hold the window over
// 50 ms. Runs on the platform QT_QPA_PLATFORM names (xcb under Xvfb to see
// the real window, offscreen otherwise).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "ModelPreview.h"
#include "SpinEdit.h"
#include "Unit1.h"

namespace {

struct Click {
  const char* name;
  int blockPosition;
  bool random;  // Random (a new landscape) or Redraw (the same one)
  bool heaviest = false;  // divisor 0.1 and steepness 16: the tallest models
};

void ClickToPicture(benchmark::State& state, Click click) {
  std::uint32_t ticks = 0;
  FormServices services = DefaultServices();
  services.tickCount = [&ticks] { return ticks++; };
  services.showError = [&state](QWidget*, const QString&, const QString& text) {
    state.SkipWithError(text.toStdString().c_str());
  };
  TForm1 form(services);
  form.show();
  form.Button1->click();  // a landscape first: a flat grid cannot be drawn
  if (click.heaviest) {
    form.spDivisor->SetText(QStringLiteral("0.1"));
    form.spSteepness->SetText(QStringLiteral("16"));
  }
  form.sbBlock->setValue(click.blockPosition);
  QPushButton* button = click.random ? form.Button2 : form.Button3;
  const ModelPreview& preview = form.Preview();
  QEventLoop shown;  // the window on the screen and its first model drawn
  QObject::connect(&preview, &ModelPreview::Shown, &shown, &QEventLoop::quit);
  if (preview.Busy()) shown.exec();

  double longestClick = 0, longestStall = 0;
  QElapsedTimer sinceTick;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestStall = std::max(longestStall, sinceTick.nsecsElapsed() / 1e6 - 1);
    sinceTick.restart();
  });
  for (auto _ : state) {
    QEventLoop idle;  // the last picture painted before the clock starts
    QTimer::singleShot(0, &idle, &QEventLoop::quit);
    idle.exec();
    QElapsedTimer clock;
    clock.start();
    button->click();
    longestClick = std::max(longestClick, clock.nsecsElapsed() / 1e6);
    sinceTick.start();
    tick.start();
    QEventLoop loop;
    QObject::connect(&preview, &ModelPreview::Shown, &loop, &QEventLoop::quit);
    if (preview.Busy()) loop.exec();
    form.repaint();
    tick.stop();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
  state.counters["click_ms"] = longestClick;
  state.counters["stall_ms"] = std::max(longestStall, 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  for (const Click click : {Click{"BM_RandomToPicture/default", 2, true},
                            Click{"BM_RedrawToPicture/default", 2, false},
                            Click{"BM_RandomToPicture/block0", 0, true},
                            Click{"BM_RedrawToPicture/block0", 0, false},
                            Click{"BM_RandomToPicture/heaviest", 0, true, true}})
    benchmark::RegisterBenchmark(click.name, ClickToPicture, click)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(click.heaviest ? 2 : click.blockPosition == 0 ? 5 : 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
