// The number fields: what a typed text leaves in them, the keys they refuse,
// stepping, and Enter running Generate from any field.

#include <QWheelEvent>
#include <QtTest>

#include "FormFixture.h"

namespace {

void LeaveField(SpinEdit* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

}  // namespace

class NumberFieldsTest : public QObject {
  Q_OBJECT

 private slots:
  void typedText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<double>("value");
    auto row = [](const char* name, const char* field, QChar separator, const char* typed,
                  const char* whileTyping, const char* afterLeaving, double value) {
      QTest::newRow(name) << field << separator << typed << whileTyping << afterLeaving << value;
    };
    const QChar dot = u'.', comma = u',';
    row("steepness 0 rises to 1", "spSteepness", dot, "0", "1", "1", 1);
    row("steepness 20 falls to 16", "spSteepness", dot, "20", "16", "16", 16);
    row("steepness 7", "spSteepness", dot, "7", "7", "7", 7);
    row("steepness lone minus", "spSteepness", dot, "-", "-", "1", 1);
    row("divisor 0 rises to 0.10", "spDivisor", dot, "0", "0", "0.10", 0.1);
    row("divisor 2.5", "spDivisor", dot, "2.5", "2.5", "2.50", 2.5);
    row("divisor .25", "spDivisor", dot, ".25", ".25", "0.25", 0.25);
    row("divisor exponent", "spDivisor", dot, "3e2", "3e2", "300.00", 300);
    row("divisor unfinished exponent", "spDivisor", dot, "3e", "3e", "0.10", 0.1);
    row("divisor refuses letters", "spDivisor", dot, "x1y", "1", "1.00", 1);
    row("divisor second separator refused", "spDivisor", dot, "1.2.3", "1.23", "1.23", 1.23);
    row("divisor full stop enters comma", "spDivisor", comma, "1.5", "1,5", "1,50", 1.5);
    row("divisor comma", "spDivisor", comma, "0,75", "0,75", "0,75", 0.75);
    row("water level negative", "spWaterLevel", dot, "-5", "-5", "-5", -5);
    row("water level plus sign", "spWaterLevel", dot, "+12", "12", "12", 12);
    row("water level leading zeros", "spWaterLevel", dot, "007", "7", "7", 7);
    row("water level refuses full stop", "spWaterLevel", dot, "1.5", "15", "15", 15);
    row("sand width lowest integer", "spSandWidth", dot, "-2147483648", "-2147483648",
        "-2147483648", -2147483648.0);
    row("sand width beyond 32 bits", "spSandWidth", dot, "2147483648", "0", "0", 0);
    row("sand width minus after digits", "spSandWidth", dot, "5-", "0", "0", 0);
    row("seed largest integer", "edRandSeed", dot, "2147483647", "2147483647", "2147483647",
        2147483647.0);
  }

  void typedText() {
    QFETCH(QString, field);
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    QFETCH(QString, whileTyping);
    QFETCH(QString, afterLeaving);
    QFETCH(double, value);
    FakeWorld world;
    auto form = MakeForm(world, separator);
    auto* edit = form->findChild<SpinEdit*>(field);
    QVERIFY(edit != nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), whileTyping);
    QCOMPARE(static_cast<double>(AsLongDouble(edit->Value())), value);
    LeaveField(edit);
    QCOMPARE(edit->text(), afterLeaving);
    QCOMPARE(static_cast<double>(AsLongDouble(edit->Value())), value);
  }

  // A text set by a command is rewritten at once.
  void textSetByCommand_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("divisor not a number") << "spDivisor" << "abc" << "0.10";
    QTest::newRow("divisor below limit") << "spDivisor" << "0.01" << "0.10";
    QTest::newRow("divisor rounds to two decimals") << "spDivisor" << "1.006" << "1.01";
    QTest::newRow("steepness above limit") << "spSteepness" << "99" << "16";
    QTest::newRow("seed with blanks") << "edRandSeed" << "  42" << "42";
    QTest::newRow("seed empty") << "edRandSeed" << "" << "0";
  }

  void textSetByCommand() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    FakeWorld world;
    auto form = MakeForm(world);
    auto* edit = form->findChild<SpinEdit*>(field);
    edit->SetText(text);
    QCOMPARE(edit->text(), shown);
  }

  void stepping_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("divisor up") << "spDivisor" << "1.00" << int(Qt::Key_Up) << "1.10";
    QTest::newRow("divisor down at limit") << "spDivisor" << "0.10" << int(Qt::Key_Down) << "0.10";
    QTest::newRow("divisor down") << "spDivisor" << "0.25" << int(Qt::Key_Down) << "0.15";
    QTest::newRow("steepness up at limit") << "spSteepness" << "16" << int(Qt::Key_Up) << "16";
    QTest::newRow("steepness down") << "spSteepness" << "10" << int(Qt::Key_Down) << "9";
    QTest::newRow("water level down below 0") << "spWaterLevel" << "0" << int(Qt::Key_Down) << "-1";
    QTest::newRow("seed up at top") << "edRandSeed" << "2147483647" << int(Qt::Key_Up)
                                    << "2147483647";
  }

  void stepping() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, shown);
    FakeWorld world;
    auto form = MakeForm(world);
    auto* edit = form->findChild<SpinEdit*>(field);
    edit->SetText(start);
    QTest::keyClick(edit, static_cast<Qt::Key>(key));
    QCOMPARE(edit->text(), shown);
  }

  void wheelSteps() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QPointF at(10, 10);
    QWheelEvent up(at, form->spSandWidth->mapToGlobal(at), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->spSandWidth, &up);
    QCOMPARE(form->spSandWidth->text(), QString("21"));
  }

  void enterRunsGenerate_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"Edit2", "edRandSeed", "spDivisor", "spSandWidth", "spWaterLevel",
                             "spSteepness", "CheckBox1", "cbFill", "sbBlock", "Edit1"})
      QTest::newRow(name) << name;
  }

  void enterRunsGenerate() {
    QFETCH(QString, control);
    FakeWorld world;
    auto form = MakeForm(world);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* widget = form->findChild<QWidget*>(control);
    QTest::keyClick(widget, Qt::Key_Return);
    QVERIFY(world.errors.empty());
    QVERIFY(!GridIsZero(form->Landscape().Grid()));
  }

  // An unfinished seed is completed before Generate reads it.
  void enterCompletesTheField() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->edRandSeed->selectAll();
    QTest::keyClicks(form->edRandSeed, "-");
    QTest::keyClick(form->edRandSeed, Qt::Key_Enter);
    QCOMPARE(form->edRandSeed->text(), QString("0"));
    QVERIFY(world.errors.empty());
    QVERIFY(!GridIsZero(form->Landscape().Grid()));
  }

  // A focused button takes Enter itself: here Redraw, before any landscape.
  void enterOnAnotherButtonPressesIt() {
    FakeWorld world;
    auto form = MakeForm(world);
    QTest::keyClick(form->Button3, Qt::Key_Return);
    QCOMPARE(world.ErrorTexts(), QStringList{"Invalid floating point operation."});
    QVERIFY(GridIsZero(form->Landscape().Grid()));
  }
};

QTEST_MAIN(NumberFieldsTest)
#include "tst_NumberFields.moc"
