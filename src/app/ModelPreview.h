#pragma once
// The build-ready model drawn off the window's thread. Show hands a landscape
// and its settings to one worker thread, which plans and draws it into a
// picture of a fixed size; a newer Show supersedes an older one at once, the
// worker dropping the drawing it is on. Shown is emitted on the window's
// thread once the newest drawing is done (or has failed); what it brought
// stays until the next one. The pictures and the worker's renderer are made
// once, so a drawing allocates nothing.

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "model/Settings.h"
#include "render/ModelPicture.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {
class BrickRenderer;
}

class ModelPreview : public QObject {
  Q_OBJECT

 public:
  ModelPreview(QSize size, QObject* parent = nullptr);
  ~ModelPreview() override;  // stops the worker and waits for it

  // Draws the model of this landscape, its steps 1 to lastStep.
  void Show(const terrabrick::HeightGrid& grid, const terrabrick::Settings& settings,
            std::uint64_t lastStep = terrabrick::kAllSteps);
  // Nothing to show (the landscape could not be drawn); supersedes any drawing.
  void Clear();

  // What the newest finished drawing brought: its picture (the background
  // alone when there is no model), its counts, or the reason it failed.
  const QImage& Picture() const { return shown_.picture; }
  bool HasModel() const { return shown_.hasModel; }
  const terrabrick::ModelPictureCounts& Counts() const { return shown_.counts; }
  const QString& Failure() const { return shown_.failure; }
  // Whether a drawing asked for is still under way.
  bool Busy() const { return wanted_.load() != shownSerial_; }

 signals:
  void Shown();

 private:
  struct Job {
    std::unique_ptr<terrabrick::HeightGrid> grid = std::make_unique<terrabrick::HeightGrid>();
    terrabrick::Settings settings;
    std::uint64_t lastStep = terrabrick::kAllSteps;
    bool hasModel = false;
  };
  struct Result {
    QImage picture;
    terrabrick::ModelPictureCounts counts;
    QString failure;
    bool hasModel = false;
    std::uint64_t serial = 0;
  };

  void Run();
  void Draw(const Job& job, std::uint64_t serial, Result& result);
  void Deliver();  // on the window's thread

  std::mutex mutex_;
  std::condition_variable wake_;
  Job pending_;            // guarded: the newest job asked for
  Result done_;            // guarded: the newest drawing finished
  bool quit_ = false;      // guarded
  std::atomic<std::uint64_t> wanted_{0};  // the serial of the newest job

  // The worker's own.
  Job working_;
  Result drawing_;
  std::unique_ptr<terrabrick::BrickRenderer> renderer_;

  // The window's own.
  Result shown_;
  std::uint64_t shownSerial_ = 0;

  std::thread thread_;  // last: starts once everything else is made
};
