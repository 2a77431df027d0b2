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

constexpr std::array<SaveFilter, 8> kFilters = {{
    {"QuarnelG Files (*.LGO)", "LGO", ModelFormat::Lgo},
    {"All Files (*.*)", "LGO", ModelFormat::Lgo},
    {"LDraw Files (*.ldr)", "ldr", ModelFormat::LDraw},
    {"Parts list (*.csv)", "csv", ModelFormat::PartsCsv},
    {"BrickLink wanted list (*.xml)", "xml", ModelFormat::BrickLinkXml},
    {"Build-ready LDraw model (*.ldr)", "ldr", ModelFormat::BuildReadyLDraw},
    {"Build-ready parts list (*.csv)", "csv", ModelFormat::BuildReadyPartsCsv},
    {"Build-ready BrickLink wanted list (*.xml)", "xml", ModelFormat::BuildReadyBrickLinkXml},
}};

bool HasSuffix(const SaveFilter& filter, const QString& suffix) {
  return suffix.compare(QLatin1String(filter.suffix), Qt::CaseInsensitive) == 0;
}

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
  // Several filters share an extension: the chosen one decides among them.
  const SaveFilter& filter = FilterNamed(choice.filter);
  if (HasSuffix(filter, suffix)) return {choice.path, filter.format};
  for (const SaveFilter& other : kFilters)
    if (HasSuffix(other, suffix)) return {choice.path, other.format};
  if (suffix.isEmpty()) return {choice.path + u'.' + QLatin1String(filter.suffix), filter.format};
  return {choice.path, filter.format};
}
