#include "SaveProgressDialog.h"

SaveProgressDialog::SaveProgressDialog(QWidget* parent, int delayMs)
    : dialog_(QObject::tr("Saving the model..."), QObject::tr("Cancel"), 0, 1, parent) {
  dialog_.setObjectName(QStringLiteral("SaveProgress"));
  dialog_.setWindowTitle(QObject::tr("Save"));
  // Window-modal: while it shows, the events it lets through cannot start
  // another command in the window.
  dialog_.setWindowModality(Qt::WindowModal);
  dialog_.setMinimumDuration(delayMs);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setValue(0);
}

void SaveProgressDialog::Step(int done, int total) {
  if (dialog_.maximum() != total) dialog_.setMaximum(total);
  dialog_.setValue(done);  // lets the dialog's Cancel be clicked once it shows
  if (dialog_.wasCanceled()) throw terrabrick::SaveCancelled();
}
