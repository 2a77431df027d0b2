#pragma once
// The number field of the window: an edit box with up and down buttons that
// holds a well-formed number within its limits. Whole-number fields read their
// text as a signed 32-bit integer, decimal fields as a number with the
// locale's decimal separator, shown with two decimals. A text that does not
// read counts as the lower limit; values beyond a limit are cropped silently.
//
// Every change of the text (typed, pasted, set by the program, a step) and
// the end of an edit (losing the focus, Enter) rewrites it as the value,
// with two exceptions that keep numbers typable: the start of a number ("-",
// "+", "2e") stays as typed until more follows, and in the decimal field a
// text that reads as a number stays as typed until the edit ends, so that
// "2.5" or ".25" can be entered. Value() always applies the limits, so
// commands read the same number either way.

#include <QAbstractSpinBox>
#include <optional>

#include "terrain/Arithmetic.h"

// The value as long double, exactly (for formatting and for checks).
long double AsLongDouble(terrabrick::Extended value);

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  enum class Kind { Whole, Decimal };

  SpinEdit(Kind kind, QChar decimalSeparator, QWidget* parent = nullptr);

  // Checked limits; a field without them keeps the whole 32-bit range
  // (whole) or is unbounded (decimal).
  void SetLimits(std::optional<terrabrick::Extended> lower,
                 std::optional<terrabrick::Extended> upper);

  terrabrick::Extended Value() const;
  void SetValue(terrabrick::Extended value);
  // The text is rewritten at once as the value it reads as.
  void SetText(const QString& text);
  // The value truncated toward zero; whole fields hold whole values anyway.
  std::int32_t AsInteger() const;

  // Rewrites the text as the value within the limits.
  void Normalise();

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<terrabrick::Extended> Read(const QString& text) const;
  terrabrick::Extended Crop(terrabrick::Extended value) const;
  terrabrick::Extended Lower() const;
  QString Format(terrabrick::Extended value) const;
  // A text that does not read yet but will once more is typed ("", "-", "2e").
  bool Incomplete(const QString& text) const;
  void TextEdited(const QString& text);

  Kind kind_;
  QChar separator_;
  std::optional<terrabrick::Extended> lower_;
  std::optional<terrabrick::Extended> upper_;
  terrabrick::Extended increment_ = 1;
};
