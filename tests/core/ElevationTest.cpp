// Real places: the crops in tests/data/elevation are cut from SRTM3 tiles
// (3 arc-seconds, public domain, NASA/USGS; copies from the test files of
// the public repository tkrajina/srtm.py) by scripts/elevation_crops.sh.
#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "TestFiles.h"
#include "display/Classification.h"
#include "elevation/ElevationReader.h"
#include "model/ElevationSettings.h"
#include "terrain/Error.h"

using namespace terrabrick;

namespace {

const std::string kData = TERRABRICK_TEST_DATA "/elevation/";
constexpr int kN = kLatticeSpan + 1;

struct Raster {
  int width = 0, height = 0;
  std::array<double, 6> gt{};
  std::vector<float> metres;
  float At(int x, int y) const { return metres[static_cast<std::size_t>(y) * width + x]; }
};

Raster ReadWhole(const std::string& path) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
  Raster r;
  r.width = GDALGetRasterXSize(ds);
  r.height = GDALGetRasterYSize(ds);
  GDALGetGeoTransform(ds, r.gt.data());
  r.metres.resize(static_cast<std::size_t>(r.width) * r.height);
  EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, r.width, r.height,
                         r.metres.data(), r.width, r.height, GDT_Float32, 0, 0),
            CE_None);
  GDALClose(ds);
  return r;
}

// The same square resampled another way: box averages in degrees around each
// lattice point, with the ellipsoid's radii of curvature at the centre.
std::vector<double> IndependentLattice(const Raster& r, const Elevation& e) {
  const double a = 6378137.0, e2 = 0.00669437999014;
  const double lat0 = (e.region.south + e.region.north) / 2, lon0 = (e.region.west + e.region.east) / 2;
  const double s = std::sin(lat0 * std::numbers::pi / 180);
  const double M = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5), N = a / std::sqrt(1 - e2 * s * s);
  const double degY = 180 / std::numbers::pi / M, degX = degY * M / N / std::cos(lat0 * std::numbers::pi / 180);
  std::vector<double> out(kN * kN, 0.0);
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      const double x = (i - (kN - 1) / 2.0) * e.cellMetres, y = ((kN - 1) / 2.0 - j) * e.cellMetres;
      const double lon = lon0 + x * degX, lat = lat0 + y * degY;
      const double hx = e.cellMetres / 2 * degX, hy = e.cellMetres / 2 * degY;
      double sum = 0;
      int n = 0;
      for (int py = 0; py < r.height; ++py) {
        const double plat = r.gt[3] + (py + 0.5) * r.gt[5];
        if (std::abs(plat - lat) > hy) continue;
        for (int px = 0; px < r.width; ++px) {
          const double plon = r.gt[0] + (px + 0.5) * r.gt[1];
          if (std::abs(plon - lon) > hx || r.At(px, py) == -32768) continue;  // a void
          sum += r.At(px, py);
          ++n;
        }
      }
      out[j * kN + i] = n ? sum / n : 0;
    }
  return out;
}

double Correlation(const std::vector<double>& a, const Elevation& e) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      const double x = a[j * kN + i], y = e.metres.at(i, j);
      sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y;
    }
  const double n = kN * kN;
  return (sab - sa * sb / n) / std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
}

struct Highest {
  int i, j;
};
template <typename At>
Highest HighestCell(At at) {
  Highest best{0, 0};
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i)
      if (at(i, j) > at(best.i, best.j)) best = {i, j};
  return best;
}

class ElevationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanReadElevation()) GTEST_SKIP() << "built without GDAL";
    GDALAllRegister();  // the tests write rasters of their own
  }
  ScratchFolder folder;
};

// Writes a copy of a crop as GeoTIFF with some cells changed.
template <typename Change>
std::string Copy(const std::string& from, const std::string& to, Change change) {
  GDALDatasetH src = GDALOpen(from.c_str(), GA_ReadOnly);
  GDALDatasetH dst = GDALCreateCopy(GDALGetDriverByName("GTiff"), to.c_str(), src, FALSE, nullptr,
                                    nullptr, nullptr);
  GDALClose(src);
  Raster r = ReadWhole(from);
  change(r);
  EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dst, 1), GF_Write, 0, 0, r.width, r.height,
                         r.metres.data(), r.width, r.height, GDT_Float32, 0, 0),
            CE_None);
  GDALClose(dst);
  return to;
}

}  // namespace

// Both places: the lattice follows the data (an independent resampling of the
// same square), north up, its highest cell where the data's summit is.
TEST_F(ElevationTest, LatticeFollowsTheDataNorthUpWithTheSummitInPlace) {
  // Kauai's summit lies well off the middle of its square, so a turned or
  // mirrored lattice would show; Mount Washington is near the middle of its.
  const struct {
    const char* name;
    bool offMiddle;
  } places[] = {{"kauai.tif", true}, {"white_mountains.tif", false}};
  for (const auto& [name, offMiddle] : places) {
    SCOPED_TRACE(name);
    const Elevation e = ReadElevation(kData + name, std::nullopt);
    const std::vector<double> other = IndependentLattice(ReadWhole(kData + name), e);
    EXPECT_GE(Correlation(other, e), 0.98);
    const Highest ours = HighestCell([&](int i, int j) { return e.metres.at(i, j); });
    const Highest theirs = HighestCell([&](int i, int j) { return other[j * kN + i]; });
    EXPECT_LE(std::abs(ours.i - theirs.i), 2);
    EXPECT_LE(std::abs(ours.j - theirs.j), 2);
    if (offMiddle) {
      EXPECT_GT(std::abs(ours.i - 64) + std::abs(ours.j - 64), 20);
    }
  }
}

// Kauai at the default settings: every cell at or below 0 m is water, land
// above it, and the highest cell has the highest level.
TEST_F(ElevationTest, SeaLevelIsTheWatersEdge) {
  const auto e = std::make_unique<Elevation>(ReadElevation(kData + "kauai.tif", std::nullopt));
  auto grid = std::make_unique<HeightGrid>();
  const Settings s = ElevationSettings(*e, Settings{}, *grid);
  const HeightRange range = ScanHeightRange(*grid);
  int sea = 0, land = 0;
  for (int i = 0; i < kInnerSize; ++i)
    for (int j = 0; j < kInnerSize; ++j) {
      const CellClass c = ClassifyCell(grid->at(i, j), range, s.params.WaterLevel(),
                                       s.params.SandWidth(), s.params.Divisor());
      const float m = e->metres.at(i, j);
      if (m <= 0) {
        EXPECT_EQ(c.terrainClass, TerrainClass::Water) << i << "," << j;
        ++sea;
      } else if (m > 0.5f) {
        EXPECT_NE(c.terrainClass, TerrainClass::Water) << i << "," << j << " " << m;
        ++land;
      }
    }
  EXPECT_GT(sea, 1000);
  EXPECT_GT(land, 1000);
  // The scale: the summit stands its height over the plate height in levels.
  const Highest top = HighestCell([&](int i, int j) {
    return i < kInnerSize && j < kInnerSize ? e->metres.at(i, j) : -1e9f;
  });
  const std::int32_t level = CellLevel(grid->at(top.i, top.j), range.Low, range.High, s.params.Divisor());
  const double plate = 0.4 * 4 * e->cellMetres / Settings::kStartExaggeration;
  EXPECT_NEAR(level, e->metres.at(top.i, top.j) / plate * 7 + 2, 1.5);
}

// A void within land is filled close to what was there; one at sea is sea.
TEST_F(ElevationTest, VoidsAreFilledFromTheirSurroundings) {
  const Elevation whole = ReadElevation(kData + "white_mountains.tif", std::nullopt);
  const std::string holed = Copy(kData + "white_mountains.tif", folder / "holed.tif", [](Raster& r) {
    for (int y = 100; y < 130; ++y)
      for (int x = 150; x < 180; ++x) r.metres[y * r.width + x] = -32768;
  });
  const Elevation filled = ReadElevation(holed, std::nullopt);
  std::vector<double> original(kN * kN);
  float low = 1e9f, high = -1e9f, changed = 0;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      original[j * kN + i] = whole.metres.at(i, j);
      low = std::min(low, whole.metres.at(i, j));
      high = std::max(high, whole.metres.at(i, j));
      changed = std::max(changed, std::abs(filled.metres.at(i, j) - whole.metres.at(i, j)));
    }
  EXPECT_GT(changed, 0.0f);  // the hole was there
  EXPECT_GE(Correlation(original, filled), 0.99);
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      EXPECT_GE(filled.metres.at(i, j), low);
      EXPECT_LE(filled.metres.at(i, j), high);
    }

  // Kauai with its sea (everything at or below 0 m) made void: sea again.
  const std::string seaVoid = Copy(kData + "kauai.tif", folder / "seavoid.tif", [](Raster& r) {
    for (float& m : r.metres)
      if (m <= 0) m = -32768;
  });
  const Elevation sea = ReadElevation(seaVoid, std::nullopt);
  const Elevation kauai = ReadElevation(kData + "kauai.tif", std::nullopt);
  int seaCells = 0, stillSea = 0;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i)
      if (kauai.metres.at(i, j) <= 0) {
        ++seaCells;
        // Cells along the shore mix land in; the open sea stays at 0 m.
        if (sea.metres.at(i, j) <= 0.5f) ++stillSea;
        EXPECT_LT(sea.metres.at(i, j), 40.0f);
      }
  EXPECT_GT(seaCells, 1000);
  EXPECT_GT(stillSea, seaCells * 95 / 100);
}

TEST_F(ElevationTest, BadInputFailsWithOneLineNamingTheFile) {
  const std::string flat = Copy(kData + "kauai.tif", folder / "flat.tif", [](Raster& r) {
    for (float& m : r.metres) m = 7;
  });
  // A raster too large to read whole, without overviews (sparse: nothing stored).
  char sparse[] = "SPARSE_OK=TRUE";
  char* options[] = {sparse, nullptr};
  GDALDatasetH huge = GDALCreate(GDALGetDriverByName("GTiff"), (folder / "huge.tif").c_str(), 50000,
                                 50000, 1, GDT_Int16, options);
  GDALClose(huge);
  const ElevationRegion outside{-170, 22, -169, 22.2}, empty{-159.5, 22.2, -159.6, 22.3};
  const struct {
    std::string path;
    std::optional<ElevationRegion> region;
    std::string named;
  } cases[] = {
      {folder / "missing.hgt", std::nullopt, "'missing.hgt'"},
      {kData + "kauai.tif", outside, "'kauai.tif'"},
      {kData + "kauai.tif", empty, "'kauai.tif'"},
      {flat, std::nullopt, "'flat.tif'"},
      {folder / "huge.tif", std::nullopt, "'huge.tif'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ReadElevation(c.path, c.region);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind(c.named, 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
  }
}

// The command line: the header names the source with the digest sha256sum
// gives; bad input exits 1 with one line naming the file and writes nothing;
// a malformed region is bad usage.
TEST_F(ElevationTest, CommandLineNamesTheSourceAndRefusesBadInput) {
  const auto run = [&](const std::string& args) {
    const std::string command = "cd '" + folder.Path().string() + "' && " TERRABRICK_CLI_LAUNCHER
                                " '" TERRABRICK_CLI "' " + args + " 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string kauai = kData + "kauai.tif";
  ASSERT_EQ(run("--heightmap '" + kauai + "' --build-ready --ldraw k.ldr"), 0);
  ASSERT_EQ(std::system(("sha256sum '" + kauai + "' >'" + folder / "sum" + "'").c_str()), 0);
  const std::string header = ReadFile(folder / "k.ldr").substr(0, 600);
  EXPECT_NE(header.find("0 // Elevation: kauai.tif\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("0 // SHA-256: " + ReadFile(folder / "sum").substr(0, 64) + "\r\n"),
            std::string::npos);
  EXPECT_NE(header.find("0 // One stud: "), std::string::npos);
  EXPECT_NE(header.find("0 // One plate: "), std::string::npos);

  const struct {
    std::string args;
    int exitCode;
  } bad[] = {
      {"--heightmap missing.hgt --ldraw out.ldr", 1},
      {"--heightmap '" + kauai + "' --region -170,22,-169,22.2 --ldraw out.ldr", 1},
      {"--heightmap '" + kauai + "' --region -159.5,22.1 --ldraw out.ldr", 2},
      {"--heightmap '" + kauai + "' --exaggeration 0 --ldraw out.ldr", 2},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), c.exitCode);
    const std::string err = ReadFile(folder / "err");
    if (c.exitCode == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(c.args.find("missing") != std::string::npos ? "'missing.hgt'" : "'kauai.tif'"),
                std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.ldr"));
  }
}

namespace {

// Writes a raster with the crop's georeferencing in another format, through a
// raster in memory of the format's own data type.
void WriteAs(const char* driver, GDALDataType type, const std::string& from, const Raster& r,
             const std::string& to) {
  GDALDatasetH src = GDALOpen(from.c_str(), GA_ReadOnly);
  GDALDatasetH mem = GDALCreate(GDALGetDriverByName("MEM"), "", r.width, r.height, 1, type, nullptr);
  GDALSetGeoTransform(mem, const_cast<double*>(r.gt.data()));
  GDALSetProjection(mem, GDALGetProjectionRef(src));
  int hasNoData = 0;
  const double noData = GDALGetRasterNoDataValue(GDALGetRasterBand(src, 1), &hasNoData);
  if (hasNoData && type == GDT_Int16) GDALSetRasterNoDataValue(GDALGetRasterBand(mem, 1), noData);
  EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(mem, 1), GF_Write, 0, 0, r.width, r.height,
                         const_cast<float*>(r.metres.data()), r.width, r.height, GDT_Float32, 0, 0),
            CE_None);
  GDALClose(GDALCreateCopy(GDALGetDriverByName(driver), to.c_str(), mem, TRUE, nullptr, nullptr,
                           nullptr));
  GDALClose(mem);
  GDALClose(src);
}

}  // namespace

// The same crop written as an ASCII grid and as a 16-bit PNG reads as the
// GeoTIFF does. A 16-bit PNG holds neither heights below 0 m nor voids, so
// its GeoTIFF to compare with has those at 0 m too.
TEST_F(ElevationTest, OtherFormatsReadAsTheGeoTiffDoes) {
  const std::string kauai = kData + "kauai.tif";
  const auto atSeaLevel = [](Raster& r) {
    for (float& m : r.metres) m = std::max(m, 0.0f);
  };
  const struct {
    const char* driver;
    GDALDataType type;
    const char* name;
    bool unsignedHeights;
  } formats[] = {
      {"AAIGrid", GDT_Int16, "kauai.asc", false},
      {"PNG", GDT_UInt16, "kauai.png", true},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    Raster r = ReadWhole(kauai);
    if (f.unsignedHeights) atSeaLevel(r);
    const std::string path = folder / f.name;
    WriteAs(f.driver, f.type, kauai, r, path);
    const Elevation expected = ReadElevation(
        f.unsignedHeights ? Copy(kauai, folder / "clamped.tif", atSeaLevel) : kauai, std::nullopt);
    const Elevation read = ReadElevation(path, std::nullopt);
    EXPECT_EQ(read.fileName, f.name);
    EXPECT_TRUE(read.geographic);
    EXPECT_NEAR(read.cellMetres, expected.cellMetres, 1e-6);
    EXPECT_NEAR(read.region.west, expected.region.west, 1e-9);
    EXPECT_NEAR(read.region.north, expected.region.north, 1e-9);
    float largest = 0;
    for (int j = 0; j < kN; ++j)
      for (int i = 0; i < kN; ++i)
        largest = std::max(largest, std::abs(read.metres.at(i, j) - expected.metres.at(i, j)));
    EXPECT_LE(largest, 0.01f);
  }
}
