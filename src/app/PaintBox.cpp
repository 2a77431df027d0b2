#include "PaintBox.h"

#include <QPainter>

PaintBox::PaintBox(const terrabrick::Colour* pixels, int width, int height, QWidget* parent)
    : QWidget(parent), pixels_(pixels), frame_(width, height, QImage::Format_RGB32) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*) {
  const terrabrick::Colour* source = pixels_;
  for (int y = 0; y < frame_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(frame_.scanLine(y));
    for (int x = 0; x < frame_.width(); ++x, ++source)
      line[x] = qRgb(terrabrick::Red(*source), terrabrick::Green(*source), terrabrick::Blue(*source));
  }
  QPainter(this).drawImage(0, 0, frame_);
}
