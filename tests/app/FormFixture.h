#pragma once
// A window whose outside world is recorded instead of shown: errors are
// collected, the tick count and the save and open dialogs' answers are set
// by the test, About boxes are recorded.

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "SpinEdit.h"
#include "Unit1.h"

struct ShownError {
  QString caption;
  QString text;
};

struct FakeWorld {
  std::vector<ShownError> errors;
  std::uint32_t ticks = 0;
  std::function<std::optional<SaveChoice>(QFileDialog&)> save = [](QFileDialog&) {
    return std::optional<SaveChoice>();
  };
  QStringList replaceQuestions;
  bool replace = true;
  int progressDelayMs = 60000;
  std::vector<ShownError> abouts;  // title and text of each About box
  QString elevationFile;  // the open dialog's answer; empty cancels
  int elevationAsked = 0;

  QStringList ErrorTexts() const {
    QStringList texts;
    for (const ShownError& error : errors) texts << error.text;
    return texts;
  }

  FormServices Services() {
    FormServices services;
    services.showError = [this](QWidget*, const QString& caption, const QString& text) {
      errors.push_back({caption, text});
    };
    services.tickCount = [this] { return ticks; };
    services.askSaveFile = [this](QFileDialog& dialog) { return save(dialog); };
    services.askElevationFile = [this](QWidget*) {
      ++elevationAsked;
      return elevationFile;
    };
    services.confirmReplace = [this](QWidget*, const QString& path) {
      replaceQuestions << path;
      return replace;
    };
    services.showAbout = [this](QWidget*, const QString& title, const QString& text) {
      abouts.push_back({title, text});
    };
    services.progressDelayMs = progressDelayMs;
    return services;
  }
};

inline std::unique_ptr<TForm1> MakeForm(FakeWorld& world, QChar separator = u'.') {
  return std::make_unique<TForm1>(world.Services(), separator);
}

inline bool GridIsZero(const terrabrick::HeightGrid& grid) {
  return std::all_of(grid.cells.begin(), grid.cells.end(), [](float h) { return h == 0.0f; });
}

inline bool SameGrid(const terrabrick::HeightGrid& a, const terrabrick::HeightGrid& b) {
  return std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(),
                    [](float x, float y) { return std::bit_cast<std::uint32_t>(x) ==
                                                  std::bit_cast<std::uint32_t>(y); });
}

template <typename Image>
bool SameImage(const Image& a, const Image& b) {
  return std::equal(a.Data(), a.Data() + Image::kWidth * Image::kHeight, b.Data());
}

template <typename Image>
bool AllPixels(const Image& image, terrabrick::Colour colour) {
  return std::all_of(image.Data(), image.Data() + Image::kWidth * Image::kHeight,
                     [colour](terrabrick::Colour c) { return c == colour; });
}

inline bool SameViews(const terrabrick::TerrainViews& a, const terrabrick::TerrainViews& b) {
  return SameImage(a.map, b.map) && SameImage(a.iso, b.iso);
}

// Snapshots too big for the stack.
inline std::unique_ptr<terrabrick::TerrainViews> CopyViews(const TForm1& form) {
  return std::make_unique<terrabrick::TerrainViews>(form.Views());
}
inline std::unique_ptr<terrabrick::HeightGrid> CopyGrid(const TForm1& form) {
  return std::make_unique<terrabrick::HeightGrid>(form.Landscape().Grid());
}
