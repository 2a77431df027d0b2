// The third view: the build-ready model, drawn off the window's thread after
// every command and every change of the model's own settings. Its picture
// and counts are checked against the command line's, run as a separate
// process at the same settings: the same pixels as --model-png, and the
// figures of the build-ready LDraw file's summary and its steps.

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "FormFixture.h"
#include "ModelPreview.h"

namespace {

constexpr int kWaitMs = 60000;  // a slow machine under load; a hang still fails

// Waits for the drawing asked for last to be shown.
bool WaitForModel(TForm1& form) {
  const ModelPreview& preview = form.Preview();
  return QTest::qWaitFor([&] { return !preview.Busy(); }, kWaitMs);
}

QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// What the command line draws and writes at the window's settings.
struct CliModel {
  QImage picture;
  QString summary;  // the figures of the build-ready LDraw file's summary line
  int steps = 0;    // its 0 STEP lines
};

QStringList CliSettings(const TForm1& form) {
  QStringList args = {"--seed", form.edRandSeed->text(), "--water-level",
                      form.spWaterLevel->text(), "--sand-width", form.spSandWidth->text(),
                      "--steepness", form.spSteepness->text(), "--block-position",
                      QString::number(form.sbBlock->value()), "--turns",
                      QString::number(form.Landscape().QuarterTurns())};
  if (form.cbAllColours->isChecked()) args << "--all-colours";
  if (!form.cbFill->isChecked()) args << "--no-fill";
  if (form.cbHollow->isChecked()) args << "--hollow";
  return args;
}

CliModel RunCli(const TForm1& form) {
  QTemporaryDir folder;
  const QString png = folder.filePath("model.png"), ldraw = folder.filePath("model.ldr");
  const QSize size = form.Preview().Picture().size();
  QProcess cli;
  cli.start(TERRABRICK_CLI_BINARY,
            CliSettings(form) << "--model-png" << png << "--model-size"
                              << QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                              << "--build-ready" << "--ldraw" << ldraw);
  if (!cli.waitForFinished(kWaitMs) || cli.exitCode() != 0) {
    qWarning() << cli.readAllStandardError();
    return {};
  }
  CliModel model;
  model.picture = Opaque(QImage(png));
  QFile file(ldraw);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLatin1(file.readAll());
  const QRegularExpressionMatch summary = QRegularExpression(
      R"(0 // Build-ready: (\d+) parts?, (\d+) lots?, (\d+) pieces?, (\d+) baseplates?)").match(text);
  if (summary.hasMatch())
    model.summary = QStringList{summary.captured(1), summary.captured(2), summary.captured(3),
                                summary.captured(4)}.join(u' ');
  model.steps = static_cast<int>(text.count(QStringLiteral("\n0 STEP\r")));
  return model;
}

// The window's figures in the summary's order: parts, lots, pieces, baseplates.
QString WindowSummary(const TForm1& form) {
  const terrabrick::ModelPictureCounts& counts = form.Preview().Counts();
  return QStringList{QString::number(counts.model.plan.parts), QString::number(counts.model.lots),
                     QString::number(counts.model.plan.pieces),
                     QString::number(counts.model.baseplates)}.join(u' ');
}

// The numbers of the counts label, in its order.
QStringList LabelNumbers(const TForm1& form) {
  QStringList numbers;
  for (const auto& match : QRegularExpression(R"(\d+)").globalMatch(form.lbModel->text()))
    numbers << match.captured();
  return numbers;
}

}  // namespace

class ModelViewTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyUntilTheFirstDrawing() {
    FakeWorld world;
    auto form = MakeForm(world);
    QVERIFY(!form->Preview().HasModel());
    QVERIFY(!form->tbStep->isEnabled());
    QVERIFY(form->lbModel->text().isEmpty());
  }

  // Each step of a user's session; the model follows every one.
  void followsEveryChange_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("Generate") << "Generate";
    QTest::newRow("Random") << "Random";
    QTest::newRow("quarter turn") << "turn";
    QTest::newRow("Redraw after a new water level") << "water";
    QTest::newRow("Reset") << "Reset";
    QTest::newRow("Size") << "size";
    QTest::newRow("Steepness") << "steepness";
    QTest::newRow("All colours") << "colours";
    QTest::newRow("Fill") << "fill";
    QTest::newRow("Hollow") << "hollow";
  }

  void followsEveryChange() {
    QFETCH(QString, change);
    FakeWorld world;
    world.ticks = 2747;
    auto form = MakeForm(world);
    form->Button1->click();
    QVERIFY(WaitForModel(*form));
    const QImage before = Opaque(form->Preview().Picture());
    QSignalSpy shown(&form->Preview(), &ModelPreview::Shown);
    if (change == "Generate") {
      form->edRandSeed->SetText("5");
      form->Button1->click();
    } else if (change == "Random") {
      form->Button2->click();
    } else if (change == "turn") {
      form->BitBtn1->click();
    } else if (change == "water") {
      form->spWaterLevel->SetText("-20");
      form->Button3->click();
    } else if (change == "Reset") {
      form->spWaterLevel->SetText("-20");
      form->Button1->click();
      QVERIFY(WaitForModel(*form));
      form->Button4->click();
    } else if (change == "size") {
      form->sbBlock->setValue(3);
    } else if (change == "steepness") {
      form->spSteepness->SetText("16");
    } else if (change == "colours") {
      form->cbAllColours->click();
    } else if (change == "fill") {
      form->cbFill->click();
    } else if (change == "hollow") {
      form->cbHollow->click();
    }
    QVERIFY(WaitForModel(*form));
    QVERIFY(!shown.isEmpty());
    QVERIFY(world.errors.empty());
    QVERIFY(form->Preview().HasModel());
    const CliModel cli = RunCli(*form);
    QVERIFY(!cli.picture.isNull());
    QCOMPARE(Opaque(form->Preview().Picture()), cli.picture);
    QCOMPARE(WindowSummary(*form), cli.summary);
    QCOMPARE(form->Preview().Counts().steps, static_cast<std::uint64_t>(cli.steps));
    // The label says the same: parts, lots, pieces, steps, baseplates.
    const QStringList numbers = cli.summary.split(u' ');
    QCOMPARE(LabelNumbers(*form), (QStringList{numbers[0], numbers[1], numbers[2],
                                               QString::number(cli.steps), numbers[3]}));
    QCOMPARE(form->tbStep->maximum(), cli.steps);
    QCOMPARE(form->tbStep->value(), cli.steps);
    // These changes make a different model (Fill leaves it as it was).
    if (change != "fill" && change != "Reset") QVERIFY(Opaque(form->Preview().Picture()) != before);
    if (change == "Reset") QCOMPARE(Opaque(form->Preview().Picture()), before);
  }

  // Step n shows the parts of steps 1 to n: more than step n - 1, less than
  // step n + 1; the last step the whole model.
  void sliderShowsTheModelUpToAStep() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->Button1->click();
    QVERIFY(WaitForModel(*form));
    const QImage whole = Opaque(form->Preview().Picture());
    const int last = form->tbStep->maximum();
    QVERIFY(last > 4);
    std::vector<QImage> pictures(static_cast<std::size_t>(last) + 1);
    for (int step = 1; step <= last; ++step) {
      form->tbStep->setValue(step);
      QVERIFY(WaitForModel(*form));
      QCOMPARE(form->lbStep->text(), QStringLiteral("Step %1 of %2").arg(step).arg(last));
      pictures[static_cast<std::size_t>(step)] = Opaque(form->Preview().Picture());
    }
    // The first step lays the baseplates alone: they are drawn.
    const QColor background(0xF0, 0xF0, 0xF0);
    QImage empty(whole.size(), QImage::Format_RGB32);
    empty.fill(background);
    QVERIFY(pictures[1] != empty);
    for (int step = 2; step <= last; ++step) {
      QVERIFY2(pictures[static_cast<std::size_t>(step)] != pictures[static_cast<std::size_t>(step - 1)],
               qPrintable(QString::number(step)));
    }
    QCOMPARE(pictures[static_cast<std::size_t>(last)], whole);
  }

  // A slider moved below the top keeps its step through a redraw; at the top
  // it follows the new model's last step.
  void sliderKeepsItsStepThroughARedraw() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->Button1->click();
    QVERIFY(WaitForModel(*form));
    form->tbStep->setValue(3);
    QVERIFY(WaitForModel(*form));
    const QImage third = Opaque(form->Preview().Picture());
    form->Button3->click();
    QVERIFY(WaitForModel(*form));
    QCOMPARE(form->tbStep->value(), 3);
    QCOMPARE(Opaque(form->Preview().Picture()), third);
    form->tbStep->setValue(form->tbStep->maximum());
    form->sbBlock->setValue(1);
    QVERIFY(WaitForModel(*form));
    QCOMPARE(form->tbStep->value(), form->tbStep->maximum());
    QCOMPARE(static_cast<std::uint64_t>(form->tbStep->maximum()), form->Preview().Counts().steps);
  }

  // Commands in quick succession: only the last one's model is shown.
  void aNewerChangeSupersedesAnOlder() {
    FakeWorld world;
    auto form = MakeForm(world);
    QSignalSpy shown(&form->Preview(), &ModelPreview::Shown);
    for (std::uint32_t ticks : {11u, 12u, 13u, 14u}) {
      world.ticks = ticks;
      form->Button2->click();
    }
    QVERIFY(WaitForModel(*form));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(Opaque(form->Preview().Picture()), RunCli(*form).picture);
  }

  // A drawing that fails leaves no model behind.
  void failuresShowNoModel() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->Button1->click();
    QVERIFY(WaitForModel(*form));
    QVERIFY(form->Preview().HasModel());
    form->Edit2->setText("abc");
    form->Button1->click();
    QCOMPARE(world.ErrorTexts(), QStringList{"'abc' is not a valid floating point value."});
    QVERIFY(WaitForModel(*form));
    QVERIFY(!form->Preview().HasModel());
    QVERIFY(!form->tbStep->isEnabled());
  }
};

QTEST_MAIN(ModelViewTest)
#include "tst_ModelView.moc"
