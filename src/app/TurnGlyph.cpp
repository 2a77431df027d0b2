#include "TurnGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

// The arrow runs three quarters round, clockwise from the top, its head at
// the left pointing up; the mark stands in the middle.
void DrawTurn(QPainter& painter, QPointF offset, const QColor& arrow, const QColor& mark) {
  painter.save();
  painter.translate(offset);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(2.5, 2.5, 11, 11);
  painter.setPen(QPen(arrow, 2.0, Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawArc(circle, 90 * 16, -270 * 16);
  QPainterPath head;
  head.moveTo(0.5, 9.0);
  head.lineTo(4.5, 9.0);
  head.lineTo(2.5, 5.5);
  head.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(arrow);
  painter.drawPath(head);
  painter.setBrush(mark);
  painter.drawRect(QRectF(7.0, 4.5, 2.0, 4.5));
  painter.drawRect(QRectF(7.0, 10.0, 2.0, 2.0));
  painter.restore();
}

QPixmap Glyph(bool enabled) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  if (enabled) {
    DrawTurn(painter, {0, 0}, QColor(0xD0, 0x10, 0x10), Qt::black);
  } else {
    DrawTurn(painter, {1, 1}, Qt::white, Qt::white);
    DrawTurn(painter, {0, 0}, QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80));
  }
  return pixmap;
}

}  // namespace

QIcon TurnGlyph() {
  QIcon icon;
  icon.addPixmap(Glyph(true), QIcon::Normal);
  icon.addPixmap(Glyph(false), QIcon::Disabled);
  return icon;
}
