#include "ModelView.h"

#include <QPainter>

#include "ModelPreview.h"

ModelView::ModelView(const ModelPreview& preview, QWidget* parent)
    : QWidget(parent), preview_(preview) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModelView::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, preview_.Picture()); }
