#include "SaveTarget.h"

#include <QFileInfo>
#include <array>

using terrabrick::ModelFormat;

namespace {

struct SaveFilter {
  const char* text;
  const char* suffix;
  ModelFormat format;
};

constexpr std::array<SaveFilter, 5> kFilters = {{
    {"QuarnelG Files (*.LGO)", "LGO", ModelFormat::Lgo},
    {"All Files (*.*)", "LGO", ModelFormat::Lgo},
    {"LDraw Files (*.ldr)", "ldr", ModelFormat::LDraw},
    {"Parts list (*.csv)", "csv", ModelFormat::PartsCsv},
    {"BrickLink wanted list (*.xml)", "xml", ModelFormat::BrickLinkXml},
}};

const SaveFilter& FilterNamed(const QString& text) {
  for (const SaveFilter& filter : kFilters)
    if (text == QLatin1String(filter.text)) return filter;
  return kFilters.front();
}

}  // namespace

QStringList SaveFilterTexts() {
  QStringList texts;
  for (const SaveFilter& filter : kFilters) texts << QLatin1String(filter.text);
  return texts;
}

QString SuffixForFilter(const QString& filter) { return QLatin1String(FilterNamed(filter).suffix); }

SaveTarget ResolveSaveTarget(const SaveChoice& choice) {
  const QString suffix = QFileInfo(choice.path).suffix();
  for (const SaveFilter& filter : kFilters)
    if (suffix.compare(QLatin1String(filter.suffix), Qt::CaseInsensitive) == 0)
      return {choice.path, filter.format};
  const SaveFilter& filter = FilterNamed(choice.filter);
  if (suffix.isEmpty()) return {choice.path + u'.' + QLatin1String(filter.suffix), filter.format};
  return {choice.path, filter.format};
}
