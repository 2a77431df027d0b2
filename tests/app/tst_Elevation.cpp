// "Open elevation...": a real place as the landscape, until the next
// generation; a cancelled or failed open leaves the landscape as it was.
// The crop is cut from the SRTM3 tile N22W160 (see tests/data/elevation).

#include <QtTest>
#include <fstream>
#include <memory>

#include "FormFixture.h"
#include "display/Classification.h"
#include "elevation/ElevationReader.h"
#include "model/ElevationSettings.h"
#include "terrain/Terrain.h"

namespace {

const QString kKauai = TERRABRICK_TEST_DATA "/elevation/kauai.tif";

// The window after generating from seed 1234.
std::unique_ptr<TForm1> GeneratedForm(FakeWorld& world) {
  auto form = MakeForm(world);
  form->edRandSeed->SetText("1234");
  form->Button1->click();
  return form;
}

}  // namespace

class ElevationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    if (!terrabrick::CanReadElevation()) QSKIP("built without GDAL");
  }

  // The window's grid is the place at the start settings: every cell at or
  // below 0 m is water, land above it; Generate brings the generator back.
  void opensThePlaceUntilGenerate() {
    FakeWorld world;
    auto form = GeneratedForm(world);
    auto generated = CopyGrid(*form);
    auto generatedViews = CopyViews(*form);
    world.elevationFile = kKauai;
    form->btOpenElevation->click();
    QCOMPARE(world.elevationAsked, 1);
    QVERIFY(world.errors.empty());
    QVERIFY(form->Source() != nullptr);
    QCOMPARE(form->Source()->fileName, std::string("kauai.tif"));
    QVERIFY(!SameViews(form->Views(), *generatedViews));
    QVERIFY(!SameGrid(form->Landscape().Grid(), *generated));

    const auto place = std::make_unique<terrabrick::Elevation>(
        terrabrick::ReadElevation(kKauai.toStdString(), std::nullopt));
    auto grid = std::make_unique<terrabrick::HeightGrid>();
    const terrabrick::Settings s = terrabrick::ElevationSettings(*place, terrabrick::Settings{}, *grid);
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    const terrabrick::HeightRange range = terrabrick::ScanHeightRange(*grid);
    int sea = 0, land = 0;
    for (int i = 0; i < terrabrick::kInnerSize; ++i)
      for (int j = 0; j < terrabrick::kInnerSize; ++j) {
        const float m = place->metres.at(i, j);
        const bool water = terrabrick::ClassifyCell(grid->at(i, j), range, s.params.WaterLevel(),
                                                    s.params.SandWidth(), s.params.Divisor())
                               .terrainClass == terrabrick::TerrainClass::Water;
        if (m <= 0) {
          QVERIFY2(water, qPrintable(QString("%1,%2").arg(i).arg(j)));
          ++sea;
        } else if (m > 0.5f) {
          QVERIFY2(!water, qPrintable(QString("%1,%2").arg(i).arg(j)));
          ++land;
        }
      }
    QVERIFY(sea > 1000 && land > 1000);

    form->Button1->click();  // Generate
    QVERIFY(form->Source() == nullptr);
    QVERIFY(SameGrid(form->Landscape().Grid(), *generated));
    QVERIFY(SameViews(form->Views(), *generatedViews));
    QVERIFY(world.errors.empty());
  }

  void cancelOrFailureLeavesTheLandscape_data() {
    QTest::addColumn<bool>("placeFirst");
    QTest::addColumn<QString>("answer");  // a file name written as text, or none
    QTest::addColumn<QString>("error");  // the start of the error box's text
    for (const bool placeFirst : {false, true}) {
      const char* from = placeFirst ? "place" : "generated";
      QTest::addRow("%s, cancelled", from) << placeFirst << QString() << QString();
      QTest::addRow("%s, unreadable", from) << placeFirst << "broken.tif" << "'broken.tif'";
    }
  }

  void cancelOrFailureLeavesTheLandscape() {
    QFETCH(bool, placeFirst);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QTemporaryDir folder;
    if (!answer.isEmpty()) {
      answer = folder.filePath(answer);
      std::ofstream(QFile::encodeName(answer).toStdString()) << "not a raster\n";
    }
    FakeWorld world;
    auto form = GeneratedForm(world);
    if (placeFirst) {
      world.elevationFile = kKauai;
      form->btOpenElevation->click();
    }
    const terrabrick::Elevation* source = form->Source();
    auto grid = CopyGrid(*form);
    auto views = CopyViews(*form);
    world.elevationFile = answer;
    form->btOpenElevation->click();
    QCOMPARE(world.elevationAsked, placeFirst ? 2 : 1);
    if (error.isEmpty()) {
      QVERIFY(world.errors.empty());
    } else {
      QCOMPARE(world.errors.size(), std::size_t{1});
      QCOMPARE(world.errors[0].caption, QCoreApplication::applicationName());
      QVERIFY2(world.errors[0].text.startsWith(error), qPrintable(world.errors[0].text));
      QVERIFY(!world.errors[0].text.contains(u'\n'));
    }
    QVERIFY(form->Source() == source);
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(SameViews(form->Views(), *views));
  }
};

QTEST_MAIN(ElevationTest)
#include "tst_Elevation.moc"
