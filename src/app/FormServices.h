#pragma once
// What the window asks of the world outside it: the error box, the system's
// tick count, the save and open dialogs, the question before a file is
// replaced and the About box.
// Each is a replaceable function so that tests can answer instead of a user.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The name the user chose in the save dialog and the filter then selected.
struct SaveChoice {
  QString path;
  QString filter;
};

struct FormServices {
  // The standard error box: modal, error icon, OK button.
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> showError;
  // Milliseconds since the system started, as an unsigned count that wraps.
  std::function<std::uint32_t()> tickCount;
  // Shows the save dialog; nothing when the user cancels.
  std::function<std::optional<SaveChoice>(QFileDialog& dialog)> askSaveFile;
  // Shows the dialog that picks an elevation file; empty when the user cancels.
  std::function<QString(QWidget* parent)> askElevationFile;
  // Answers whether an existing file may be replaced.
  std::function<bool(QWidget* parent, const QString& path)> confirmReplace;
  // The About box: modal, the program's icon, OK button.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showAbout;
  // A save taking longer than this shows its progress.
  int progressDelayMs = 500;
};

FormServices DefaultServices();

// Milliseconds since boot (suspended time included), truncated to 32 bits.
std::uint32_t SystemTickCount();
