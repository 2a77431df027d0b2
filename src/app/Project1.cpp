// terrabrick: the window program.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "DisplayCheck.h"
#include "Unit1.h"
#include "terrain/Arithmetic.h"

int main(int argc, char* argv[]) {
  const std::string noDisplay = NoDisplayReason(CurrentDisplayEnvironment());
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "terrabrick: %s\n", noDisplay.c_str());
    return 1;
  }
  try {
    terrabrick::RequireLandscapeArithmetic();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terrabrick: %s\n", e.what());
    return 1;
  }
  QApplication application(argc, argv);
  // Lets the desktop match the window to its menu entry and icon once installed.
  QGuiApplication::setDesktopFileName(QStringLiteral(TERRABRICK_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("terrabrick")));
  auto Form1 = std::make_unique<TForm1>();
  Form1->show();
  return application.exec();
}
