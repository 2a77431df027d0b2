#include "SaveTarget.h"

#include <QFileInfo>

using terrabrick::ModelFormatRow;

namespace {

// The row whose filter (or extra filter) is this text; the first otherwise.
const ModelFormatRow& RowOfFilter(const QString& text) {
  for (const ModelFormatRow& row : terrabrick::ModelFormats())
    if (text == QLatin1String(row.filter) ||
        (row.extraFilter != nullptr && text == QLatin1String(row.extraFilter)))
      return row;
  return terrabrick::ModelFormats().front();
}

}  // namespace

QStringList SaveFilterTexts() {
  QStringList texts;
  for (const ModelFormatRow& row : terrabrick::ModelFormats()) {
    texts << QLatin1String(row.filter);
    if (row.extraFilter != nullptr) texts << QLatin1String(row.extraFilter);
  }
  return texts;
}

QString SuffixForFilter(const QString& filter) {
  return QLatin1String(RowOfFilter(filter).extension);
}

SaveTarget ResolveSaveTarget(const SaveChoice& choice) {
  const QString suffix = QFileInfo(choice.path).suffix();
  const auto hasSuffix = [&suffix](const ModelFormatRow& row) {
    return suffix.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0;
  };
  // Several formats share an extension: the chosen filter decides among them.
  const ModelFormatRow& row = RowOfFilter(choice.filter);
  if (hasSuffix(row)) return {choice.path, row.format};
  for (const ModelFormatRow& other : terrabrick::ModelFormats())
    if (hasSuffix(other)) return {choice.path, other.format};
  if (suffix.isEmpty()) return {choice.path + u'.' + QLatin1String(row.extension), row.format};
  return {choice.path, row.format};
}
