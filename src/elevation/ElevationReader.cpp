#include "elevation/ElevationReader.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <nettle/sha2.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

#include "elevation/VoidFill.h"
#include "terrain/Error.h"

namespace terrabrick {

namespace {

constexpr int kLattice = kLatticeSpan + 1;  // 129 points per side

std::string Quoted(const std::string& path) {
  return "'" + std::filesystem::path(path).filename().string() + "'";
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw Error(Quoted(path) + ": " + what);
}

// GDAL's last message, on one line.
std::string GdalMessage() {
  std::string message = CPLGetLastErrorMsg();
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  return message.empty() ? "not a raster GDAL reads" : message;
}

// GDAL's messages come back as errors, not on stderr.
struct QuietGdal {
  QuietGdal() {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
  }
  ~QuietGdal() { CPLPopErrorHandler(); }
};

struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct SrsDeleter {
  void operator()(void* srs) const { OSRDestroySpatialReference(srs); }
};
using Srs = std::unique_ptr<void, SrsDeleter>;

struct TransformDeleter {
  void operator()(void* t) const { OCTDestroyCoordinateTransformation(t); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

std::string Sha256(const std::string& path) {
  VSILFILE* f = VSIFOpenL(path.c_str(), "rb");
  if (!f) Fail(path, "cannot be opened");
  sha256_ctx ctx;
  sha256_init(&ctx);
  std::array<unsigned char, 1 << 16> chunk;
  for (std::size_t n; (n = VSIFReadL(chunk.data(), 1, chunk.size(), f)) > 0;)
    sha256_update(&ctx, n, chunk.data());
  VSIFCloseL(f);
  std::array<unsigned char, SHA256_DIGEST_SIZE> digest;
  sha256_digest(&ctx, digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// Where the square of ground lies: its centre and side in the plane the
// lattice is laid out on (the raster's own for a projected raster).
struct Square {
  double x, y, side;
};

// The pixel window (with a margin of two pixels) that holds the region.
struct Window {
  int x0, y0, width, height;
};

Window RegionWindow(const std::array<double, 6>& gt, const ElevationRegion& r, int rasterX,
                    int rasterY) {
  const double xa = (r.west - gt[0]) / gt[1], xb = (r.east - gt[0]) / gt[1];
  const double ya = (r.north - gt[3]) / gt[5], yb = (r.south - gt[3]) / gt[5];
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(xa, xb))) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ya, yb))) - 2);
  const int x1 = std::min(rasterX, static_cast<int>(std::ceil(std::max(xa, xb))) + 2);
  const int y1 = std::min(rasterY, static_cast<int>(std::ceil(std::max(ya, yb))) + 2);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest width the file is read at for a buffer of bufferWidth: the
// raster's own, or the smallest overview still at least as wide.
int SourceWidth(GDALRasterBandH band, int width, int bufferWidth) {
  const int full = GDALGetRasterBandXSize(band);
  int best = width;
  for (int k = 0; k < GDALGetOverviewCount(band); ++k) {
    GDALRasterBandH overview = GDALGetOverview(band, k);
    const double scale = static_cast<double>(GDALGetRasterBandXSize(overview)) / full;
    const int w = static_cast<int>(std::ceil(width * scale));
    if (w >= bufferWidth) best = std::min(best, w);
  }
  return best;
}

ElevationBuffer ReadWindow(const std::string& path, GDALRasterBandH band, const Window& w) {
  const int side = std::max(w.width, w.height);
  const int divide = (side + kMaxReadSide - 1) / kMaxReadSide;
  ElevationBuffer b;
  b.width = (w.width + divide - 1) / divide;
  b.height = (w.height + divide - 1) / divide;
  if (SourceWidth(band, std::max(w.width, w.height), std::max(b.width, b.height)) > kMaxSourceSide)
    Fail(path, "too large to read in bounded memory (" + std::to_string(w.width) + " x " +
                   std::to_string(w.height) +
                   " pixels and no overview small enough; gdaladdo makes overviews)");
  const std::size_t count = static_cast<std::size_t>(b.width) * b.height;
  b.metres.assign(count, 0.0f);
  b.known.assign(count, 1);
  GDALRasterIOExtraArg extra;
  INIT_RASTERIO_EXTRA_ARG(extra);
  extra.eResampleAlg = GRIORA_Average;
  if (GDALRasterIOEx(band, GF_Read, w.x0, w.y0, w.width, w.height, b.metres.data(), b.width,
                     b.height, GDT_Float32, 0, 0, &extra) != CE_None)
    Fail(path, GdalMessage());
  int hasNoData = 0;
  const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
  if (hasNoData)
    for (std::size_t k = 0; k < count; ++k)
      if (static_cast<double>(b.metres[k]) == noData || std::isnan(b.metres[k])) b.known[k] = 0;
  return b;
}

// A MEM dataset over the filled buffer, with the window's place and the SRS.
Dataset BufferDataset(ElevationBuffer& b, const std::array<double, 6>& gt, const Window& w,
                      const char* wkt) {
  GDALDriverH mem = GDALGetDriverByName("MEM");
  Dataset ds(GDALCreate(mem, "", b.width, b.height, 0, GDT_Float32, nullptr));
  char pointer[64];
  CPLPrintPointer(pointer, b.metres.data(), sizeof pointer);
  char option[96];
  std::snprintf(option, sizeof option, "DATAPOINTER=%s", pointer);
  char* options[] = {option, nullptr};
  GDALAddBand(ds.get(), GDT_Float32, options);
  std::array<double, 6> bt = {gt[0] + w.x0 * gt[1],
                              gt[1] * w.width / b.width,
                              0,
                              gt[3] + w.y0 * gt[5],
                              0,
                              gt[5] * w.height / b.height};
  GDALSetGeoTransform(ds.get(), bt.data());
  if (wkt && *wkt) GDALSetProjection(ds.get(), wkt);
  return ds;
}

bool Within(double v, double a, double b) {
  const double lo = std::min(a, b), hi = std::max(a, b), slack = (hi - lo) * 1e-9;
  return v >= lo - slack && v <= hi + slack;
}

}  // namespace

bool CanReadElevation() { return true; }

Elevation ReadElevation(const std::string& path, const std::optional<ElevationRegion>& wanted) {
  QuietGdal quiet;
  Dataset source(GDALOpen(path.c_str(), GA_ReadOnly));
  if (!source) Fail(path, GdalMessage());
  const int rasterX = GDALGetRasterXSize(source.get()), rasterY = GDALGetRasterYSize(source.get());
  if (GDALGetRasterCount(source.get()) < 1) Fail(path, "has no raster band");
  GDALRasterBandH band = GDALGetRasterBand(source.get(), 1);

  std::array<double, 6> gt{};
  // Without georeferencing a pixel is a metre, x to the right and y up from
  // the bottom edge, so that the first row is still the top.
  if (GDALGetGeoTransform(source.get(), gt.data()) != CE_None)
    gt = {0, 1, 0, static_cast<double>(rasterY), 0, -1};
  if (gt[2] != 0 || gt[4] != 0) Fail(path, "a rotated raster is not supported");
  const char* wkt = GDALGetProjectionRef(source.get());
  Srs srs(wkt && *wkt ? OSRNewSpatialReference(wkt) : nullptr);
  const bool geographic = srs && OSRIsGeographic(srs.get());

  const ElevationRegion extent{std::min(gt[0], gt[0] + rasterX * gt[1]),
                               std::min(gt[3], gt[3] + rasterY * gt[5]),
                               std::max(gt[0], gt[0] + rasterX * gt[1]),
                               std::max(gt[3], gt[3] + rasterY * gt[5])};
  const ElevationRegion region = wanted.value_or(extent);
  if (!(region.west < region.east && region.south < region.north))
    Fail(path, "the region is empty (west must be below east and south below north)");
  if (!Within(region.west, extent.west, extent.east) || !Within(region.east, extent.west, extent.east) ||
      !Within(region.south, extent.south, extent.north) ||
      !Within(region.north, extent.south, extent.north))
    Fail(path, "the region leaves the raster, which covers " + std::to_string(extent.west) + "," +
                   std::to_string(extent.south) + "," + std::to_string(extent.east) + "," +
                   std::to_string(extent.north));

  // The plane: a transverse Mercator centred on the region for a geographic
  // raster, the raster's own coordinates otherwise.
  const double cx = (region.west + region.east) / 2, cy = (region.south + region.north) / 2;
  Srs plane;
  Transform toPlane, fromPlane;
  Square square{cx, cy, std::min(region.east - region.west, region.north - region.south)};
  if (geographic) {
    plane.reset(OSRNewSpatialReference(nullptr));
    OSRCopyGeogCSFrom(plane.get(), srs.get());
    OSRSetTM(plane.get(), cy, cx, 1.0, 0, 0);
    OSRSetAxisMappingStrategy(plane.get(), OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    toPlane.reset(OCTNewCoordinateTransformation(srs.get(), plane.get()));
    fromPlane.reset(OCTNewCoordinateTransformation(plane.get(), srs.get()));
    if (!toPlane || !fromPlane) Fail(path, GdalMessage());
    auto planeX = [&](double lon) {
      double x = lon, y = cy;
      OCTTransform(toPlane.get(), 1, &x, &y, nullptr);
      return x;
    };
    auto planeY = [&](double lat) {
      double x = cx, y = lat;
      OCTTransform(toPlane.get(), 1, &x, &y, nullptr);
      return y;
    };
    square = {0, 0,
              std::min(planeX(region.east) - planeX(region.west),
                       planeY(region.north) - planeY(region.south))};
    // Shrink until the square's rim lies within the region (meridians converge).
    for (int tries = 0; tries < 200; ++tries) {
      bool inside = true;
      for (const double fx : {-0.5, 0.0, 0.5})
        for (const double fy : {-0.5, 0.0, 0.5}) {
          double x = fx * square.side, y = fy * square.side;
          OCTTransform(fromPlane.get(), 1, &x, &y, nullptr);
          inside = inside && Within(x, region.west, region.east) &&
                   Within(y, region.south, region.north);
        }
      if (inside) break;
      square.side *= 0.999;
    }
  }

  const Window window = RegionWindow(gt, region, rasterX, rasterY);
  if (window.width < 2 || window.height < 2) Fail(path, "the region is less than two pixels across");
  ElevationBuffer buffer = ReadWindow(path, band, window);
  if (!FillVoids(buffer)) Fail(path, "holds no data in the region");

  // Average onto the lattice: 129 x 129 square cells tiling the square.
  Dataset filled = BufferDataset(buffer, gt, window, wkt);
  char* plainWkt = nullptr;
  if (plane) OSRExportToWkt(plane.get(), &plainWkt);
  const std::string planeWkt = plainWkt ? plainWkt : "";
  CPLFree(plainWkt);
  const double h = square.side / 2;
  const std::string te[] = {std::to_string(square.x - h), std::to_string(square.y - h),
                            std::to_string(square.x + h), std::to_string(square.y + h)};
  const std::string ts = std::to_string(kLattice);
  std::vector<const char*> args = {"-of", "MEM", "-r", "average", "-ot", "Float32",
                                   "-te", te[0].c_str(), te[1].c_str(), te[2].c_str(),
                                   te[3].c_str(), "-ts", ts.c_str(), ts.c_str(), "-et", "0.05"};
  if (!planeWkt.empty()) {
    args.push_back("-t_srs");
    args.push_back(planeWkt.c_str());
  }
  args.push_back(nullptr);
  std::unique_ptr<GDALWarpAppOptions, void (*)(GDALWarpAppOptions*)> options(
      GDALWarpAppOptionsNew(const_cast<char**>(args.data()), nullptr), GDALWarpAppOptionsFree);
  GDALDatasetH sources[] = {filled.get()};
  int usageError = 0;
  Dataset lattice(GDALWarp("", nullptr, 1, sources, options.get(), &usageError));
  if (!lattice) Fail(path, GdalMessage());
  std::array<float, kLattice * kLattice> values{};
  if (GDALRasterIO(GDALGetRasterBand(lattice.get(), 1), GF_Read, 0, 0, kLattice, kLattice,
                   values.data(), kLattice, kLattice, GDT_Float32, 0, 0) != CE_None)
    Fail(path, GdalMessage());

  Elevation e;
  float low = values[0], high = values[0];
  for (int y = 0; y < kLattice; ++y)
    for (int x = 0; x < kLattice; ++x) {
      const float v = values[static_cast<std::size_t>(y) * kLattice + x];
      e.metres.at(x, y) = v;  // row = west to east, column = north to south
      low = std::min(low, v);
      high = std::max(high, v);
    }
  if (!(low < high)) Fail(path, "holds one value only in the region (" + std::to_string(low) + " m)");
  e.cellMetres = square.side / kLattice;
  e.region = region;
  e.geographic = geographic;
  e.fileName = std::filesystem::path(path).filename().string();
  e.sha256 = Sha256(path);
  return e;
}

}  // namespace terrabrick
