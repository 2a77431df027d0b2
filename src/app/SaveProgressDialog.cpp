#include "SaveProgressDialog.h"

#include <QCoreApplication>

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
  started_.start();
}

void SaveProgressDialog::Step(int done, int total) {
  if (dialog_.maximum() != total) dialog_.setMaximum(total);
  if (done != dialog_.value()) {
    dialog_.setValue(done);  // lets the dialog's Cancel be clicked once it shows
  } else {
    // Within one tall column the figure stays the same, which the dialog
    // ignores: it is shown after its delay and hears Cancel all the same.
    if (!dialog_.isVisible() && started_.elapsed() >= dialog_.minimumDuration()) dialog_.show();
    if (dialog_.isVisible()) QCoreApplication::processEvents();
  }
  if (dialog_.wasCanceled()) throw terrabrick::SaveCancelled();
}
