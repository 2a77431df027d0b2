#pragma once
// The save dialog's filters and how a chosen name and filter become the file
// written: a known extension decides the format (the chosen filter, among
// those that share it), otherwise the filter does, and a name without an
// extension receives the filter's.

#include <QString>
#include <QStringList>

#include "FormServices.h"
#include "export/ModelExport.h"

struct SaveTarget {
  QString path;
  terrabrick::ModelFormat format;
};

// In the dialog's order; the first is selected at the start.
QStringList SaveFilterTexts();
// The extension a name typed under this filter receives.
QString SuffixForFilter(const QString& filter);
SaveTarget ResolveSaveTarget(const SaveChoice& choice);
