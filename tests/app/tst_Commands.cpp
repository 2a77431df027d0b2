// Each command's effect on the grid, the views and the controls, and the
// error box texts of its failures.

#include <QtTest>
#include <functional>

#include "FormFixture.h"
#include "terrain/Terrain.h"

namespace {

using Command = std::function<void(TForm1&)>;

// The drawing commands without generation, by the control a user works.
const std::vector<std::pair<const char*, Command>>& DrawingCommands() {
  static const std::vector<std::pair<const char*, Command>> commands = {
      {"Redraw", [](TForm1& f) { f.Button3->click(); }},
      {"Reset", [](TForm1& f) { f.Button4->click(); }},
      {"quarter turn", [](TForm1& f) { f.BitBtn1->click(); }},
      {"block size", [](TForm1& f) { f.sbBlock->setValue(3); }},
  };
  return commands;
}

void Generate(TForm1& form) { form.Button1->click(); }

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void beforeFirstGenerate_data() {
    QTest::addColumn<int>("command");
    for (std::size_t i = 0; i < DrawingCommands().size(); ++i)
      QTest::newRow(DrawingCommands()[i].first) << static_cast<int>(i);
  }

  // A flat grid fails at the first cell: the isometric view is cleared, the
  // map untouched, the grid stays flat.
  void beforeFirstGenerate() {
    QFETCH(int, command);
    FakeWorld world;
    auto form = MakeForm(world);
    DrawingCommands()[command].second(*form);
    QCOMPARE(world.ErrorTexts(), QStringList{"Invalid floating point operation."});
    QCOMPARE(world.errors[0].caption, QCoreApplication::applicationName());
    QVERIFY(GridIsZero(form->Landscape().Grid()));
    QVERIFY(AllPixels(form->Views().iso, form->Views().face));
    QVERIFY(AllPixels(form->Views().map, form->Views().face));
  }

  void generateIsReproducible() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->edRandSeed->SetText("1234");
    Generate(*form);
    QVERIFY(!GridIsZero(form->Landscape().Grid()));
    auto grid = CopyGrid(*form);
    auto views = CopyViews(*form);
    QVERIFY(!AllPixels(views->map, views->face));
    QVERIFY(!AllPixels(views->iso, views->face));
    form->Button3->click();  // Redraw
    QVERIFY(SameViews(form->Views(), *views));
    Generate(*form);
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(SameViews(form->Views(), *views));
    QVERIFY(world.errors.empty());

    // The same landscape as the terrain generates from the same three inputs.
    auto terrain = std::make_unique<terrabrick::Terrain>();
    terrain->Generate(1234, false, 1.0f);
    QVERIFY(SameGrid(terrain->Grid(), *grid));
    form->CheckBox1->setChecked(true);
    Generate(*form);
    terrain->Generate(1234, true, 1.0f);
    QVERIFY(SameGrid(terrain->Grid(), form->Landscape().Grid()));
  }

  void badSmoothness_data() {
    QTest::addColumn<QString>("smoothness");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("gridKept");
    QTest::newRow("not a number") << "abc" << "'abc' is not a valid floating point value." << true;
    QTest::newRow("beyond a single") << "1e39" << "Floating point overflow." << true;
    QTest::newRow("comma") << "1,0" << "'1,0' is not a valid floating point value." << true;
    // The generation itself overflows; the grid keeps what it wrote.
    QTest::newRow("-20") << "-20" << "Floating point overflow." << false;
  }

  // A failure before the drawing leaves both views as they were.
  void badSmoothness() {
    QFETCH(QString, smoothness);
    QFETCH(QString, message);
    QFETCH(bool, gridKept);
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    auto grid = CopyGrid(*form);
    auto views = CopyViews(*form);
    form->Edit2->setText(smoothness);
    Generate(*form);
    QCOMPARE(world.ErrorTexts(), QStringList{message});
    QCOMPARE(SameGrid(form->Landscape().Grid(), *grid), gridKept);
    QVERIFY(SameViews(form->Views(), *views));
  }

  void badSmoothnessStopsEveryDrawingCommand_data() { beforeFirstGenerate_data(); }

  void badSmoothnessStopsEveryDrawingCommand() {
    QFETCH(int, command);
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    auto views = CopyViews(*form);
    form->spWaterLevel->SetValue(40);
    form->Edit2->setText("x");
    DrawingCommands()[command].second(*form);
    QCOMPARE(world.ErrorTexts(), QStringList{"'x' is not a valid floating point value."});
    QVERIFY(SameViews(form->Views(), *views));
  }

  // What the stopped commands did before the failure stays.
  void stoppedCommandsKeepTheirFirstSteps() {
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    auto before = CopyGrid(*form);
    form->Edit2->setText("x");
    form->BitBtn1->click();
    auto turned = std::make_unique<terrabrick::HeightGrid>(*before);
    auto scratch = std::make_unique<terrabrick::HeightGrid>();
    terrabrick::QuarterTurn(*turned, *scratch);
    QVERIFY(SameGrid(form->Landscape().Grid(), *turned));
    form->spDivisor->SetValue(3);
    form->Button4->click();
    QCOMPARE(form->spDivisor->text(), QString("1.00"));
    form->sbBlock->setValue(6);
    QCOMPARE(form->Edit1->text(), QString("2"));
    QCOMPARE(world.errors.size(), std::size_t(3));
  }

  void extremeWaterLevel() {
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    form->spWaterLevel->SetValue(2147483647);
    form->Button3->click();
    QCOMPARE(world.ErrorTexts(), QStringList{"Integer overflow."});
    // The window stays usable.
    form->spWaterLevel->SetValue(1);
    form->Button3->click();
    QCOMPARE(world.errors.size(), std::size_t(1));
  }

  void quarterTurnTurnsAndRedraws() {
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    auto expected = CopyGrid(*form);
    auto scratch = std::make_unique<terrabrick::HeightGrid>();
    terrabrick::QuarterTurn(*expected, *scratch);
    auto views = CopyViews(*form);
    form->BitBtn1->click();
    QVERIFY(SameGrid(form->Landscape().Grid(), *expected));
    QVERIFY(!SameImage(form->Views().map, views->map));
    QVERIFY(world.errors.empty());
  }

  // Reset restores its three fields and nothing else, and does not generate.
  void reset() {
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    auto grid = CopyGrid(*form);
    form->spDivisor->SetValue(terrabrick::Extended::Exact(5, -1));
    form->spSandWidth->SetValue(-3);
    form->spWaterLevel->SetValue(77);
    form->spSteepness->SetValue(4);
    form->sbBlock->setValue(5);
    form->cbFill->setChecked(false);
    form->CheckBox1->setChecked(true);
    form->Edit2->setText("1.5");
    form->edRandSeed->SetText("99");
    form->Button4->click();
    QCOMPARE(form->spDivisor->text(), QString("1.00"));
    QCOMPARE(form->spSandWidth->text(), QString("20"));
    QCOMPARE(form->spWaterLevel->text(), QString("1"));
    QCOMPARE(form->spSteepness->text(), QString("4"));
    QCOMPARE(form->sbBlock->value(), 5);
    QCOMPARE(form->Edit1->text(), QString("4"));
    QVERIFY(!form->cbFill->isChecked());
    QVERIFY(form->CheckBox1->isChecked());
    QCOMPARE(form->Edit2->text(), QString("1.5"));
    QCOMPARE(form->edRandSeed->text(), QString("99"));
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(world.errors.empty());
  }

  void blockSize_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("size");
    const char* sizes[] = {"128", "64", "32", "16", "8", "4", "2", "1"};
    for (int position = 0; position <= 7; ++position)
      QTest::addRow("position %d", position) << position << sizes[position];
  }

  // The size box follows the scroll bar; the views are drawn again at the
  // new step from the same grid, as a Redraw at that step would draw them.
  void blockSize() {
    QFETCH(int, position);
    QFETCH(QString, size);
    FakeWorld world;
    auto form = MakeForm(world);
    Generate(*form);
    form->sbBlock->setValue(position == 0 ? 1 : 0);
    auto grid = CopyGrid(*form);
    form->sbBlock->setValue(position);
    QCOMPARE(form->Edit1->text(), size);
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(world.errors.empty());
    FakeWorld otherWorld;
    auto other = MakeForm(otherWorld);
    other->sbBlock->setValue(position);  // fails on the flat grid, the position stays
    Generate(*other);
    QVERIFY(SameViews(other->Views(), form->Views()));
  }

  void random_data() {
    QTest::addColumn<quint32>("ticks");
    QTest::addColumn<QString>("seed");
    QTest::newRow("0") << 0u << "0";
    QTest::newRow("2147483647") << 2147483647u << "2147483647";
    QTest::newRow("3000000000") << 3000000000u << "-1294967296";
  }

  // Random writes the tick count as a signed seed and generates from it.
  void random() {
    QFETCH(quint32, ticks);
    QFETCH(QString, seed);
    FakeWorld world;
    world.ticks = ticks;
    auto form = MakeForm(world);
    form->Button2->click();
    QCOMPARE(form->edRandSeed->text(), seed);
    FakeWorld otherWorld;
    auto other = MakeForm(otherWorld);
    other->edRandSeed->SetText(seed);
    Generate(*other);
    QVERIFY(!GridIsZero(form->Landscape().Grid()));
    QVERIFY(SameGrid(form->Landscape().Grid(), other->Landscape().Grid()));
    QVERIFY(SameViews(form->Views(), other->Views()));
  }

  // Where the decimal separator is a comma, "1.0" does not convert.
  void commaSeparator() {
    FakeWorld world;
    auto form = MakeForm(world, u',');
    QCOMPARE(form->spDivisor->text(), QString("1,00"));
    Generate(*form);
    QCOMPARE(world.ErrorTexts(), QStringList{"'1.0' is not a valid floating point value."});
    QVERIFY(GridIsZero(form->Landscape().Grid()));
    form->Edit2->setText("1,0");
    Generate(*form);
    QCOMPARE(world.errors.size(), std::size_t(1));
    QVERIFY(!GridIsZero(form->Landscape().Grid()));
  }

  // An unexpected exception ends the command in the error box, not the program.
  void unexpectedErrorIsShown() {
    FakeWorld world;
    FormServices services = world.Services();
    services.tickCount = []() -> std::uint32_t { throw std::runtime_error("clock gone"); };
    TForm1 form(services, u'.');
    form.Button2->click();
    QCOMPARE(world.ErrorTexts(), QStringList{"clock gone."});
    QCOMPARE(form.edRandSeed->text(), QString("0"));
  }
};

QTEST_MAIN(CommandsTest)
#include "tst_Commands.moc"
