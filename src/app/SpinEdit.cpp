#include "SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "terrain/TextConversion.h"

using terrabrick::Extended;

namespace {

constexpr Extended kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr Extended kIntMax = std::numeric_limits<std::int32_t>::max();

bool IsSign(QChar c) { return c == u'+' || c == u'-'; }
bool IsExponent(QChar c) { return c == u'e' || c == u'E'; }

}  // namespace

// The C library formats the value: long double holds every extended value
// exactly where it has at least a 64-bit significand (x86, and the 113 bits
// of aarch64).
static_assert(LDBL_MANT_DIG >= 64, "showing extended values needs a wide long double");
long double AsLongDouble(Extended value) {
  const terrabrick::ExtendedParts p = value.Parts();
  const int exponent = (p.biasedExponent == 0 ? 1 : p.biasedExponent) - 16383 - 63;
  const long double magnitude = std::ldexp(static_cast<long double>(p.significand), exponent);
  return p.negative ? -magnitude : magnitude;
}

SpinEdit::SpinEdit(Kind kind, QChar decimalSeparator, QWidget* parent)
    : QAbstractSpinBox(parent), kind_(kind), separator_(decimalSeparator) {
  if (kind_ == Kind::Decimal) increment_ = terrabrick::TextToFloat("0.1", '.');
  connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEdit::TextEdited);
  SetValue(0);
}

void SpinEdit::SetLimits(std::optional<Extended> lower, std::optional<Extended> upper) {
  lower_ = lower;
  upper_ = upper;
  Normalise();
}

std::optional<Extended> SpinEdit::Read(const QString& text) const {
  try {
    const std::string bytes = text.toStdString();
    if (kind_ == Kind::Whole) return terrabrick::TextToInt(bytes);
    return terrabrick::TextToFloat(bytes, static_cast<char>(separator_.unicode()));
  } catch (const terrabrick::Error&) {
    return std::nullopt;
  }
}

Extended SpinEdit::Lower() const { return lower_.value_or(0); }

Extended SpinEdit::Crop(Extended value) const {
  if (kind_ == Kind::Whole) {
    // The value is read back as a 32-bit integer, so it never leaves that range.
    if (value < kIntMin) value = kIntMin;
    if (value > kIntMax) value = kIntMax;
  }
  if (lower_ && value < *lower_) value = *lower_;
  if (upper_ && value > *upper_) value = *upper_;
  return value;
}

QString SpinEdit::Format(Extended value) const {
  if (kind_ == Kind::Whole) return QString::number(terrabrick::TruncToInt32(value));
  char text[5000];  // enough for two decimals of the largest extended value
  std::snprintf(text, sizeof text, "%.2Lf", AsLongDouble(value));
  return QString::fromLatin1(text).replace(u'.', separator_);
}

Extended SpinEdit::Value() const { return Crop(Read(text()).value_or(Lower())); }

std::int32_t SpinEdit::AsInteger() const { return terrabrick::TruncToInt32(Value()); }

void SpinEdit::SetValue(Extended value) { lineEdit()->setText(Format(Crop(value))); }

void SpinEdit::SetText(const QString& text) {
  lineEdit()->setText(text);
  Normalise();
}

void SpinEdit::Normalise() {
  const QString shown = Format(Value());
  if (shown == text()) return;
  const int cursor = lineEdit()->cursorPosition();
  lineEdit()->setText(shown);
  lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
}

bool SpinEdit::Incomplete(const QString& text) const {
  return !Read(text) && Read(text + u'1');
}

void SpinEdit::TextEdited(const QString& text) {
  if (Incomplete(text)) return;
  // Rewriting "2" as "2.00" under the caret would make decimals untypable.
  if (kind_ == Kind::Decimal && Read(text)) return;
  Normalise();
}

void SpinEdit::stepBy(int steps) {
  SetValue(Value() + steps * increment_);
  selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  const Extended value = Value();
  StepEnabled enabled = StepNone;
  if (Crop(value + increment_) > value) enabled |= StepUpEnabled;
  if (Crop(value - increment_) < value) enabled |= StepDownEnabled;
  return enabled;
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
  int separators = 0;
  int exponents = 0;
  for (QChar c : input) {
    if (c.isDigit() && c.unicode() < 128) continue;
    if (IsSign(c)) continue;
    if (kind_ == Kind::Decimal && c == separator_ && ++separators == 1) continue;
    if (kind_ == Kind::Decimal && IsExponent(c) && ++exponents == 1) continue;
    return QValidator::Invalid;
  }
  return QValidator::Acceptable;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Normalise();  // the default button reads a well-formed number
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  const bool separatorKey =
      kind_ == Kind::Decimal && (event->text() == u"." || event->text() == QString(separator_));
  if (separatorKey) {
    QLineEdit* edit = lineEdit();
    QString kept = edit->text();
    if (edit->hasSelectedText()) kept.remove(edit->selectionStart(), edit->selectedText().size());
    // Typing the separator just before the one already there steps over it.
    if (kept.contains(separator_)) {
      if (edit->text().mid(edit->cursorPosition(), 1) == QString(separator_))
        edit->cursorForward(false);
      event->accept();
      return;
    }
    QKeyEvent local(event->type(), event->key(), event->modifiers(), QString(separator_));
    QAbstractSpinBox::keyPressEvent(&local);
    event->setAccepted(local.isAccepted());
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  Normalise();
  QAbstractSpinBox::focusOutEvent(event);
}
