#pragma once
// Shows the preview's newest picture of the build-ready model, whenever the
// window paints.

#include <QWidget>

class ModelPreview;

class ModelView : public QWidget {
 public:
  ModelView(const ModelPreview& preview, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ModelPreview& preview_;
};
