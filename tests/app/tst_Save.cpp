// Save through the dialog's seam: the dialog's set-up, cancel, the file the
// controls' settings give, the question before replacing, and cancelling a
// save in progress.

#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "FormFixture.h"
#include "SaveTarget.h"
#include "formats/ModelExport.h"

namespace {

const QString kLgoFilter = "QuarnelG Files (*.LGO)";

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList Entries(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The dialog answers with this name and filter.
void Answer(FakeWorld& world, const QString& path, const QString& filter = kLgoFilter) {
  world.save = [path, filter](QFileDialog&) { return std::optional<SaveChoice>({path, filter}); };
}

// Generates, applies `settings`, saves over an old file and presses Cancel as
// soon as the progress dialog shows, after `atCancel`: the old file stays and
// no partial file appears.
void SaveAndCancel(const QTemporaryDir& dir, const std::function<void(TForm1&)>& settings,
                   const std::function<void()>& atCancel) {
  const QString path = dir.filePath("old.LGO");
  WriteAll(path, "old content");
  FakeWorld world;
  world.progressDelayMs = 0;
  Answer(world, path);
  auto form = MakeForm(world);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->Button1->click();
  settings(*form);
  bool cancelled = false;
  QTimer::singleShot(0, form.get(), [&] {
    if (auto* progress = form->findChild<QProgressDialog*>()) {
      cancelled = progress->isVisible();
      atCancel();
      progress->cancel();
    }
  });
  form->Button5->click();
  QVERIFY(cancelled);
  QVERIFY(world.errors.empty());
  QCOMPARE(ReadAll(path), QByteArray("old content"));
  QCOMPARE(Entries(dir), QStringList{"old.LGO"});
}

}  // namespace

class SaveTest : public QObject {
  Q_OBJECT

 private slots:
  void cancelTouchesNothing() {
    QTemporaryDir dir;
    FakeWorld world;
    bool asked = false;
    world.save = [&](QFileDialog& dialog) {
      asked = true;
      [&] {
        QCOMPARE(dialog.windowTitle(), QString("Save LGO File as..."));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.nameFilters(),
                 QStringList({kLgoFilter, "All Files (*.*)", "LDraw Files (*.ldr)",
                              "Parts list (*.csv)", "BrickLink wanted list (*.xml)",
                              "Build-ready LDraw model (*.ldr)", "Build-ready parts list (*.csv)",
                              "Build-ready BrickLink wanted list (*.xml)",
                              "Building instructions (*.pdf)"}));
        QCOMPARE(dialog.selectedNameFilter(), kLgoFilter);
        QCOMPARE(dialog.defaultSuffix(), QString("LGO"));
        // A filter chosen by the user gives its own extension.
        emit dialog.filterSelected("LDraw Files (*.ldr)");
        QCOMPARE(dialog.defaultSuffix(), QString("ldr"));
        emit dialog.filterSelected(kLgoFilter);
      }();
      return std::optional<SaveChoice>();
    };
    auto form = MakeForm(world);
    form->Button1->click();
    auto grid = CopyGrid(*form);
    auto views = CopyViews(*form);
    form->Button5->click();
    QVERIFY(asked);
    QVERIFY(world.errors.empty());
    QVERIFY(Entries(dir).isEmpty());
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(SameViews(form->Views(), *views));
  }

  // The file holds the model of the current settings, read when Save starts,
  // whether or not a redraw has shown them; nothing else changes.
  void writesTheSettingsOfTheControls() {
    QTemporaryDir dir;
    FakeWorld world;
    Answer(world, dir.filePath("model"));
    auto form = MakeForm(world);
    form->Button1->click();
    auto views = CopyViews(*form);
    form->spSteepness->SetValue(13);
    form->spWaterLevel->SetValue(-4);
    form->spSandWidth->SetValue(7);
    form->spDivisor->SetValue(terrabrick::Extended::Exact(1, -1));
    form->cbFill->setChecked(false);
    form->Button5->click();
    QVERIFY(world.errors.empty());
    QCOMPARE(Entries(dir), QStringList{"model.LGO"});

    terrabrick::Settings settings;
    settings.params.SetSteepness(13);
    settings.params.SetWaterLevel(-4);
    settings.params.SetSandWidth(7);
    settings.params.SetDivisor(0.5f);
    settings.params.SetBlockPosition(2);
    settings.fill = false;
    QTemporaryDir other;
    const QString direct = other.filePath("direct.LGO");
    terrabrick::SaveModel(form->Landscape().Grid(), settings, terrabrick::ModelFormat::Lgo,
                          direct.toStdString());
    const QByteArray expected = ReadAll(direct);
    QVERIFY(expected.startsWith("B -16 -16 "));
    QCOMPARE(ReadAll(dir.filePath("model.LGO")), expected);
    QVERIFY(SameViews(form->Views(), *views));
    QCOMPARE(form->spWaterLevel->text(), QString("-4"));
  }

  // The LDraw header records how the shown landscape was made: the generator's
  // fields, the quarter turns since Generate and the settings of the save.
  void ldrawHeaderRecordsTheLandscape() {
    QTemporaryDir dir;
    FakeWorld world;
    Answer(world, dir.filePath("m"), "LDraw Files (*.ldr)");
    auto form = MakeForm(world);
    form->edRandSeed->SetText("12");
    form->Edit2->setText("0.8");
    form->CheckBox1->setChecked(true);
    form->Button1->click();
    form->BitBtn1->click();
    form->BitBtn1->click();
    form->Button5->click();
    QVERIFY(world.errors.empty());
    const QList<QByteArray> lines = ReadAll(dir.filePath("m.ldr")).split('\n');
    QVERIFY(lines.size() > 3);
    QCOMPARE(lines[2], QByteArray("0 // seed \"12\", smoothness \"0.8\", Addition on, quarter turns 2, "
                                  "water level 1, sand width 20, divisor 1, steepness 10, "
                                  "block position 2, Fill on\r"));
  }

  // "Hollow" makes the build-ready model hollow, and so does Fill off; the
  // file then says so, and only then.
  void hollowBoxMakesTheBuildReadyModelHollow() {
    const struct {
      bool hollow, fill;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
      QTemporaryDir dir;
      FakeWorld world;
      Answer(world, dir.filePath("m"), "Build-ready LDraw model (*.ldr)");
      auto form = MakeForm(world);
      form->Button1->click();
      form->cbHollow->setChecked(c.hollow);
      form->cbFill->setChecked(c.fill);
      form->Button5->click();
      QVERIFY(world.errors.empty());
      QCOMPARE(ReadAll(dir.filePath("m.ldr")).contains("\n0 // Hollow"), c.hollow || !c.fill);
    }
  }

  void target_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("format");
    using F = terrabrick::ModelFormat;
    QTest::newRow("LGO filter") << "/d/m" << kLgoFilter << "/d/m.LGO" << int(F::Lgo);
    QTest::newRow("all files") << "/d/m" << "All Files (*.*)" << "/d/m.LGO" << int(F::Lgo);
    QTest::newRow("LDraw filter") << "/d/m" << "LDraw Files (*.ldr)" << "/d/m.ldr" << int(F::LDraw);
    QTest::newRow("parts list") << "/d/m" << "Parts list (*.csv)" << "/d/m.csv" << int(F::PartsCsv);
    QTest::newRow("wanted list") << "/d/m" << "BrickLink wanted list (*.xml)" << "/d/m.xml"
                                 << int(F::BrickLinkXml);
    QTest::newRow("instructions") << "/d/m" << "Building instructions (*.pdf)" << "/d/m.pdf"
                                  << int(F::Instructions);
    QTest::newRow("extension wins") << "/d/m.CSV" << kLgoFilter << "/d/m.CSV" << int(F::PartsCsv);
    QTest::newRow("lower-case lgo") << "/d/m.lgo" << "LDraw Files (*.ldr)" << "/d/m.lgo"
                                    << int(F::Lgo);
    QTest::newRow("unknown extension") << "/d/m.txt" << "LDraw Files (*.ldr)" << "/d/m.txt"
                                       << int(F::LDraw);
    QTest::newRow("dotted folder") << "/d.ldr/m" << kLgoFilter << "/d.ldr/m.LGO" << int(F::Lgo);
    // Where filters share an extension, the chosen filter decides.
    QTest::newRow("build-ready LDraw") << "/d/m" << "Build-ready LDraw model (*.ldr)" << "/d/m.ldr"
                                       << int(F::BuildReadyLDraw);
    QTest::newRow("build-ready, typed .ldr") << "/d/m.ldr" << "Build-ready LDraw model (*.ldr)"
                                             << "/d/m.ldr" << int(F::BuildReadyLDraw);
    QTest::newRow("1 x 1, typed .ldr") << "/d/m.LDR" << "LDraw Files (*.ldr)" << "/d/m.LDR"
                                       << int(F::LDraw);
    QTest::newRow("build-ready, typed .csv") << "/d/m.csv" << "Build-ready parts list (*.csv)"
                                             << "/d/m.csv" << int(F::BuildReadyPartsCsv);
    QTest::newRow("build-ready filter, typed .xml")
        << "/d/m.xml" << "Build-ready parts list (*.csv)" << "/d/m.xml" << int(F::BrickLinkXml);
    QTest::newRow("build-ready wanted list") << "/d/m" << "Build-ready BrickLink wanted list (*.xml)"
                                             << "/d/m.xml" << int(F::BuildReadyBrickLinkXml);
  }

  void target() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(int, format);
    const SaveTarget target = ResolveSaveTarget({typed, filter});
    QCOMPARE(target.path, written);
    QCOMPARE(int(target.format), format);
  }

  void eachFilterWritesItsFormat_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    using F = terrabrick::ModelFormat;
    QTest::newRow("LGO") << kLgoFilter << "m.LGO" << int(F::Lgo);
    QTest::newRow("LDraw") << "LDraw Files (*.ldr)" << "m.ldr" << int(F::LDraw);
    QTest::newRow("parts list") << "Parts list (*.csv)" << "m.csv" << int(F::PartsCsv);
    QTest::newRow("wanted list") << "BrickLink wanted list (*.xml)" << "m.xml"
                                 << int(F::BrickLinkXml);
    QTest::newRow("instructions") << "Building instructions (*.pdf)" << "m.pdf"
                                  << int(F::Instructions);
    QTest::newRow("build-ready LDraw") << "Build-ready LDraw model (*.ldr)" << "m.ldr"
                                       << int(F::BuildReadyLDraw);
    QTest::newRow("build-ready parts list") << "Build-ready parts list (*.csv)" << "m.csv"
                                            << int(F::BuildReadyPartsCsv);
  }

  void eachFilterWritesItsFormat() {
    QFETCH(QString, filter);
    QFETCH(QString, file);
    QFETCH(int, format);
    QTemporaryDir dir;
    FakeWorld world;
    Answer(world, dir.filePath("m"), filter);
    auto form = MakeForm(world);
    form->Button1->click();
    form->Button5->click();
    QVERIFY(world.errors.empty());
    QCOMPARE(Entries(dir), QStringList{file});
    // Written again directly under the same name, the file is the same.
    const QString direct = dir.filePath("direct/" + file);
    QVERIFY(QDir(dir.path()).mkdir("direct"));
    terrabrick::SaveModel(form->Landscape().Grid(), terrabrick::Settings{},
                          terrabrick::ModelFormat(format), direct.toStdString());
    QByteArray expected = ReadAll(direct);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(ReadAll(dir.filePath(file)), expected);
  }

  void paperFollowsTheRegion() {
    using terrabrick::Paper;
    QCOMPARE(PaperForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), Paper::Letter);
    QCOMPARE(PaperForLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)), Paper::A4);
    QCOMPARE(PaperForLocale(QLocale(QLocale::German, QLocale::Germany)), Paper::A4);
  }

  void replaceOnlyWhenConfirmed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.LGO");
    WriteAll(path, "old content");
    FakeWorld world;
    Answer(world, path);
    world.replace = false;
    auto form = MakeForm(world);
    form->Button1->click();
    form->Button5->click();
    QCOMPARE(world.replaceQuestions, QStringList{path});
    QCOMPARE(ReadAll(path), QByteArray("old content"));

    world.replace = true;
    form->Button5->click();
    QCOMPARE(world.replaceQuestions.size(), 2);
    QVERIFY(ReadAll(path).startsWith("B -16 -16 0 1 1 "));
    QVERIFY(world.errors.empty());
  }

  // Cancel in the progress dialog: the old file stays, no partial file appears.
  void cancelDuringSave() {
    QTemporaryDir dir;
    SaveAndCancel(dir, [](TForm1& form) { form.sbBlock->setValue(0); }, [] {});
  }

  // One column of 1.7 million elements (about 66 MB): Cancel is heard
  // between its parts, not only once the whole column is written.
  void cancelWithinOneTallColumn() {
    QTemporaryDir dir;
    qint64 writtenAtCancel = -1;
    const auto settings = [](TForm1& form) {
      form.sbBlock->setValue(7);
      form.spWaterLevel->SetValue(5000000);
      form.spSteepness->SetValue(16);
    };
    SaveAndCancel(dir, settings, [&] {
      // The model being written: the open file in the target's folder.
      const auto fds = QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System);
      for (const QFileInfo& fd : fds)
        if (fd.symLinkTarget().startsWith(dir.path() + '/'))
          writtenAtCancel = QFileInfo(fd.filePath()).size();
    });
    QVERIFY(writtenAtCancel >= 0);
    QVERIFY2(writtenAtCancel < 10'000'000, QByteArray::number(writtenAtCancel));
  }

  void failuresShowInTheErrorBox() {
    QTemporaryDir dir;
    FakeWorld world;
    Answer(world, dir.filePath("first.LGO"));
    auto form = MakeForm(world);
    form->Button5->click();  // flat grid before the first Generate
    QCOMPARE(world.ErrorTexts(), QStringList{"Invalid floating point operation."});
    QVERIFY(Entries(dir).isEmpty());

    form->Button1->click();
    Answer(world, dir.filePath("missing/folder/m.LGO"));
    form->Button5->click();
    QCOMPARE(world.errors.size(), std::size_t(2));
    QVERIFY(world.errors[1].text.contains("missing/folder/m.LGO"));
    QVERIFY(world.errors[1].text.endsWith('.'));
    QVERIFY(Entries(dir).isEmpty());
  }
};

QTEST_MAIN(SaveTest)
#include "tst_Save.moc"
