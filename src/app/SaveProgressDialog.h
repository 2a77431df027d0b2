#pragma once
// Shows how far a long save has come and lets the user cancel it. The dialog
// appears only once the save has taken longer than the given delay; Cancel
// makes the next step throw SaveCancelled, which leaves no file behind.

#include <QElapsedTimer>
#include <QProgressDialog>

#include "io/SaveProgress.h"

class SaveProgressDialog : public terrabrick::SaveProgress {
 public:
  SaveProgressDialog(QWidget* parent, int delayMs);
  void Step(int done, int total) override;

 private:
  QProgressDialog dialog_;
  QElapsedTimer started_;
};
