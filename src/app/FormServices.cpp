#include "FormServices.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <ctime>

std::uint32_t SystemTickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

FormServices DefaultServices() {
  FormServices services;
  services.showError = [](QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
  };
  services.tickCount = SystemTickCount;
  services.askSaveFile = [](QFileDialog& dialog) -> std::optional<SaveChoice> {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return SaveChoice{dialog.selectedFiles().first(), dialog.selectedNameFilter()};
  };
  services.askElevationFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, QObject::tr("Open elevation"), QString(),
        QObject::tr("Elevation data (*.hgt *.tif *.tiff *.dt0 *.dt1 *.dt2 *.asc *.png);;"
                    "All Files (*)"));
  };
  services.confirmReplace = [](QWidget* parent, const QString& path) {
    const QString text = QObject::tr("%1 already exists.\nDo you want to replace it?")
                             .arg(QDir::toNativeSeparators(path));
    return QMessageBox::warning(parent, QObject::tr("Confirm Save As"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  };
  services.showAbout = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
  };
  return services;
}
