#pragma once
// Shows one of the retained view pictures. The picture belongs to the form's
// views; this widget only copies it to the screen whenever the window paints,
// so a covered or restored window shows the last drawing again.

#include <QImage>
#include <QWidget>

#include "display/Colour.h"

class PaintBox : public QWidget {
 public:
  PaintBox(const terrabrick::Colour* pixels, int width, int height, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const terrabrick::Colour* pixels_;  // 0x00BBGGRR, row after row
  QImage frame_;                      // the same in the screen's format, reused
};
