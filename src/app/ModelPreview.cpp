#include "ModelPreview.h"

#include <QMetaObject>
#include <utility>

#include "render/BrickRenderer.h"
#include "terrain/Error.h"

using terrabrick::kModelPictureBackground;

namespace {

// Thrown from the plan's progress to drop a drawing a newer one replaces.
struct Superseded {};

class StopWhenSuperseded : public terrabrick::SaveProgress {
 public:
  StopWhenSuperseded(const std::atomic<std::uint64_t>& wanted, std::uint64_t serial)
      : wanted_(wanted), serial_(serial) {}
  void Step(int, int) override {
    if (wanted_.load() != serial_) throw Superseded{};
  }

 private:
  const std::atomic<std::uint64_t>& wanted_;
  std::uint64_t serial_;
};

QRgb Opaque(terrabrick::Colour colour) {
  return qRgb(terrabrick::Red(colour), terrabrick::Green(colour), terrabrick::Blue(colour));
}

}  // namespace

ModelPreview::ModelPreview(QSize size, QObject* parent)
    : QObject(parent), renderer_(std::make_unique<terrabrick::BrickRenderer>()) {
  for (Result* result : {&done_, &drawing_, &shown_}) {
    result->picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    result->picture.fill(Opaque(kModelPictureBackground));
  }
  thread_ = std::thread([this] { Run(); });
}

ModelPreview::~ModelPreview() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  ++wanted_;  // stops the drawing under way
  wake_.notify_one();
  thread_.join();
}

void ModelPreview::Show(const terrabrick::HeightGrid& grid, const terrabrick::Settings& settings,
                        std::uint64_t lastStep) {
  {
    const std::lock_guard lock(mutex_);
    *pending_.grid = grid;
    pending_.settings = settings;
    pending_.lastStep = lastStep;
    pending_.hasModel = true;
    ++wanted_;
  }
  wake_.notify_one();
}

void ModelPreview::Clear() {
  {
    const std::lock_guard lock(mutex_);
    pending_.hasModel = false;
    ++wanted_;
  }
  wake_.notify_one();
}

void ModelPreview::Run() {
  std::uint64_t taken = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || wanted_.load() != taken; });
      if (quit_) return;
      taken = wanted_.load();
      *working_.grid = *pending_.grid;
      working_.settings = pending_.settings;
      working_.lastStep = pending_.lastStep;
      working_.hasModel = pending_.hasModel;
    }
    Draw(working_, taken, drawing_);
    if (wanted_.load() != taken) continue;
    {
      const std::lock_guard lock(mutex_);
      std::swap(drawing_, done_);
    }
    QMetaObject::invokeMethod(this, &ModelPreview::Deliver, Qt::QueuedConnection);
  }
}

void ModelPreview::Draw(const Job& job, std::uint64_t serial, Result& result) {
  result.serial = serial;
  result.counts = {};
  result.failure.clear();
  result.hasModel = false;
  QImage& picture = result.picture;
  if (job.hasModel) {
    StopWhenSuperseded stop(wanted_, serial);
    try {
      result.counts = terrabrick::RenderBuildReady(
          *job.grid, job.settings, *renderer_, reinterpret_cast<std::uint32_t*>(picture.bits()),
          picture.width(), picture.height(), static_cast<int>(picture.bytesPerLine()),
          kModelPictureBackground, job.lastStep, &stop);
      result.hasModel = true;
      return;
    } catch (const Superseded&) {
      return;  // thrown away unseen
    } catch (const terrabrick::Error& error) {
      result.failure = QString::fromStdString(error.Shown());
    } catch (const std::exception& error) {
      result.failure = QString::fromStdString(terrabrick::Error(error.what()).Shown());
    }
  }
  picture.fill(Opaque(kModelPictureBackground));
}

void ModelPreview::Deliver() {
  {
    const std::lock_guard lock(mutex_);
    // Only the newest drawing is shown; an older one may still be on its way.
    if (done_.serial != wanted_.load() || done_.serial == shownSerial_) return;
    std::swap(done_, shown_);
  }
  shownSerial_ = shown_.serial;
  emit Shown();
}
