#pragma once
// The save dialog's filters and how a chosen name and filter become the file
// written: a known extension decides the format (the chosen filter, among
// those that share it), otherwise the filter does, and a name without an
// extension receives the filter's.

#include <QLocale>
#include <QString>
#include <QStringList>

#include "FormServices.h"
#include "formats/ModelExport.h"

struct SaveTarget {
  QString path;
  terrabrick::ModelFormat format;
};

// In the dialog's order; the first is selected at the start.
QStringList SaveFilterTexts();
// The extension a name typed under this filter receives.
QString SuffixForFilter(const QString& filter);
SaveTarget ResolveSaveTarget(const SaveChoice& choice);
// Building instructions go on Letter paper where the regional settings measure
// in US units (the window takes its decimal separator from them too), on A4
// elsewhere.
terrabrick::Paper PaperForLocale(const QLocale& locale);
