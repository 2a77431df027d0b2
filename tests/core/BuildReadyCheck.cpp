#include "BuildReadyCheck.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PlanColours.h"

namespace {

struct Part {
  int colour = 0;
  int r = 0, s = 0, rows = 0, columns = 0, z = 0, height = 0;
  std::size_t kind = 0;
  std::size_t step = 0;
};

std::optional<std::size_t> KindById(const std::string& id) {
  for (std::size_t k = 0; k < terrabrick::kPartKinds.size(); ++k)
    if (id == std::string(terrabrick::kPartKinds[k].LDrawId()) + ".dat") return k;
  return std::nullopt;
}

// Reads the part lines; steps are counted by "0 STEP" lines.
std::vector<Part> ReadParts(const std::string& text, std::vector<std::string>& faults,
                            std::size_t& steps) {
  std::vector<Part> parts;
  std::istringstream in(text);
  std::string line;
  steps = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "0 STEP") {
      ++steps;
      continue;
    }
    if (line.rfind("1 ", 0) != 0) continue;
    std::istringstream f(line);
    int type, colour;
    long x, y, z;
    int m[9];
    std::string id;
    f >> type >> colour >> x >> y >> z;
    for (int& v : m) f >> v;
    f >> id;
    const auto kind = KindById(id);
    if (!f || !kind) {
      faults.push_back("not a standard part line: " + line);
      continue;
    }
    const terrabrick::PartKind& k = terrabrick::kPartKinds[*kind];
    // Only quarter turns about the vertical axis: X and Z swap or not.
    const bool straight = m[0] != 0;
    const bool aboutY = m[1] == 0 && m[3] == 0 && m[4] == 1 && m[5] == 0 && m[7] == 0 &&
                        std::abs(m[0]) == std::abs(m[8]) && std::abs(m[2]) == std::abs(m[6]) &&
                        std::abs(m[0]) + std::abs(m[2]) == 1 &&
                        m[0] * m[8] - m[2] * m[6] == 1;
    if (!aboutY) {
      faults.push_back("not turned about the vertical axis only: " + line);
      continue;
    }
    Part p;
    p.colour = colour;
    p.kind = *kind;
    p.height = k.height;
    p.rows = straight ? k.length : k.width;     // along X
    p.columns = straight ? k.width : k.length;  // along Z
    const long rx = -x - 10L * (p.rows - 1), sz = -z - 10L * (p.columns - 1);
    if (rx % 20 != 0 || sz % 20 != 0 || y % 8 != 0) {
      faults.push_back("off the grid: " + line);
      continue;
    }
    p.r = static_cast<int>(rx / 20);
    p.s = static_cast<int>(sz / 20);
    p.z = static_cast<int>(-y / 8) - p.height;
    p.step = steps;
    parts.push_back(p);
  }
  return parts;
}

// Articulation points of an undirected graph, iteratively.
std::vector<bool> ArticulationPoints(const std::vector<std::vector<std::size_t>>& adjacent) {
  const std::size_t n = adjacent.size();
  std::vector<std::size_t> order(n, 0), low(n, 0), parent(n, SIZE_MAX), next(n, 0);
  std::vector<bool> cut(n, false);
  std::size_t counter = 0;
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root]) continue;
    std::size_t rootChildren = 0;
    std::vector<std::size_t> stack{root};
    order[root] = low[root] = ++counter;
    while (!stack.empty()) {
      const std::size_t v = stack.back();
      if (next[v] < adjacent[v].size()) {
        const std::size_t w = adjacent[v][next[v]++];
        if (!order[w]) {
          parent[w] = v;
          order[w] = low[w] = ++counter;
          if (v == root) ++rootChildren;
          stack.push_back(w);
        } else if (w != parent[v]) {
          low[v] = std::min(low[v], order[w]);
        }
      } else {
        stack.pop_back();
        if (parent[v] != SIZE_MAX) {
          const std::size_t u = parent[v];
          low[u] = std::min(low[u], low[v]);
          if (u != root && low[v] >= order[u]) cut[u] = true;
        }
      }
    }
    if (rootChildren > 1) cut[root] = true;
  }
  return cut;
}

struct Finder {
  std::vector<std::size_t> parent;
  explicit Finder(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  std::size_t Root(std::size_t a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  }
  bool Join(std::size_t a, std::size_t b) {
    a = Root(a), b = Root(b);
    if (a == b) return false;
    parent[a] = b;
    return true;
  }
};

}  // namespace

std::string BuildReadyReport::Summary() const {
  std::ostringstream out;
  out << elements << " elements, " << parts << " parts, ratio " << Ratio() << ", " << pieces
      << " pieces (" << islands << " islands, " << bondable << " bondable, " << loosePlates
      << " loose plates, at least " << loosePlatesAtLeast << " for " << unheldCells
      << " thin cells no plate can hold; " << avoidableLoosePlates
      << " over a cell that could be held), "
      << weakPoints << " weak points (" << weakUnderOneByOne
      << " holding up a 1 x 1 part with nothing on it), " << longestOneByOneRun
      << " plate units of 1 x 1 parts stacked at most, " << recolouredCells
      << " visible cells recoloured (largest dE " << largestDeltaE << "), " << steps << " steps; on " << baseplates << " baseplates with "
      << ties << " ties: " << piecesOnBaseplates << " pieces";
  out << "; " << hiddenParts << " parts wholly hidden";
  if (emptyCells) out << "; " << emptyCells << " hidden cells left empty";
  return out.str();
}

BuildReadyReport CheckBuildReady(const std::string& oneByOneLDraw,
                                 const std::string& buildReadyLDraw,
                                 const std::function<bool(const std::string&, int)>& madeIn,
                                 bool hollow) {
  BuildReadyReport report;
  auto& faults = report.faults;
  std::size_t unusedSteps;
  const std::vector<Part> elements = ReadParts(oneByOneLDraw, faults, unusedSteps);
  std::vector<Part> parts = ReadParts(buildReadyLDraw, faults, report.steps);
  report.parts = parts.size();
  // The first step lays the baseplates and any plates that tie them where the
  // ground is open; the model's layers follow, each in one step or more.
  std::vector<Part> under;
  std::size_t modelSteps = report.steps;
  if (!parts.empty() && parts.front().kind == terrabrick::kBaseplate) {
    const std::size_t first = parts.front().step;
    const auto model = std::stable_partition(parts.begin(), parts.end(),
                                             [&](const Part& p) { return p.step == first; });
    under.assign(parts.begin(), model);
    parts.erase(parts.begin(), model);
    for (Part& p : parts) --p.step;
    --modelSteps;
  }
  for (const Part& p : parts)
    if (p.kind == terrabrick::kBaseplate) faults.push_back("a baseplate after the first step");
  report.elements = elements.size();
  if (elements.empty()) {
    faults.push_back("the 1 x 1 model is empty");
    return report;
  }

  // The cells of the 1 x 1 model in a dense box, each with its colour.
  int r0 = INT32_MAX, r1 = INT32_MIN, s0 = INT32_MAX, s1 = INT32_MIN, top = 0;
  for (const Part& e : elements) {
    if (e.rows != 1 || e.columns != 1 || e.z < 0) faults.push_back("unexpected 1 x 1 element");
    r0 = std::min(r0, e.r), r1 = std::max(r1, e.r), s0 = std::min(s0, e.s),
    s1 = std::max(s1, e.s), top = std::max(top, e.z + e.height);
  }
  const int rows = r1 - r0 + 1, columns = s1 - s0 + 1;
  const auto at = [&](int r, int s, int z) {
    return (static_cast<std::size_t>(z) * rows + (r - r0)) * columns + (s - s0);
  };
  const auto inside = [&](int r, int s, int z) {
    return r >= r0 && r <= r1 && s >= s0 && s <= s1 && z >= 0 && z < top;
  };
  constexpr int kEmpty = -1;
  std::vector<int> colour(static_cast<std::size_t>(rows) * columns * top, kEmpty);
  for (const Part& e : elements)
    for (int z = e.z; z < e.z + e.height; ++z) {
      if (colour[at(e.r, e.s, z)] != kEmpty) faults.push_back("1 x 1 model fills a cell twice");
      colour[at(e.r, e.s, z)] = e.colour;
    }
  const auto filled = [&](int r, int s, int z) {
    return inside(r, s, z) && colour[at(r, s, z)] != kEmpty;
  };
  // Where the baseplates and their ties pass 30 parts, the ties follow in
  // steps of their own: steps of plates on the ground only where the 1 x 1
  // model has no column.
  std::vector<std::size_t> underSteps;
  if (!under.empty()) underSteps.push_back(under.size());
  const auto onOpenGround = [&](const Part& p) {
    if (p.kind != terrabrick::kPlate1x2 || p.z != 0) return false;
    for (int x = p.r; x < p.r + p.rows; ++x)
      for (int y = p.s; y < p.s + p.columns; ++y)
        if (filled(x, y, 0)) return false;
    return true;
  };
  while (!underSteps.empty() && !parts.empty()) {
    const auto step = std::find_if(parts.begin(), parts.end(), [](const Part& p) { return p.step != 0; });
    if (!std::all_of(parts.begin(), step, onOpenGround)) break;
    underSteps.push_back(static_cast<std::size_t>(step - parts.begin()));
    under.insert(under.end(), parts.begin(), step);
    parts.erase(parts.begin(), step);
    for (Part& p : parts) --p.step;
    --modelSteps;
  }
  // A cell shows its top or a side: open to the air or the model's outside.
  const auto visibleAt = [&](int r, int s, int z) {
    return !filled(r, s, z + 1) || !filled(r - 1, s, z) || !filled(r + 1, s, z) ||
           !filled(r, s - 1, z) || !filled(r, s + 1, z);
  };

  // 1, 2, 3: every part on filled cells, each cell once, visible cells in
  // their colour, every part in a colour it is made in.
  std::vector<std::size_t> owner(colour.size(), SIZE_MAX);
  std::size_t missingColour = 0, wrongColour = 0, outside = 0, twice = 0, plateOnlyLost = 0;
  // Colours no brick is made in (Medium Tan): the 1 x 1 model shows them on
  // plates, and plates in that colour can always keep them.
  std::map<int, bool> plateOnly;
  const auto inPlatesOnly = [&](int code) {
    const auto [it, added] = plateOnly.try_emplace(code, true);
    if (added)
      for (const terrabrick::PartKind& kind : terrabrick::kPartKinds)
        if (kind.height == terrabrick::kBrickPlates && madeIn(kind.id, code)) it->second = false;
    return it->second;
  };
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Part& part = parts[p];
    bool shows = false;
    if (!madeIn(terrabrick::kPartKinds[part.kind].id, part.colour))
      ++missingColour;
    for (int x = part.r; x < part.r + part.rows; ++x)
      for (int y = part.s; y < part.s + part.columns; ++y)
        for (int z = part.z; z < part.z + part.height; ++z) {
          if (!filled(x, y, z)) {
            ++outside;
            continue;
          }
          std::size_t& o = owner[at(x, y, z)];
          if (o != SIZE_MAX) ++twice;
          o = p;
          const int shown = colour[at(x, y, z)];
          if (!visibleAt(x, y, z)) continue;
          shows = true;
          if (inPlatesOnly(shown)) {
            ++report.plateOnlyCells;
            if (shown != part.colour) ++plateOnlyLost;
          }
          if (shown == part.colour) continue;
          // A visible cell may take a close colour (to tie a column to a
          // neighbour); counted, and no farther than the stated limit.
          if (!terrabrick::PlanColours::CloseEnough(shown, part.colour)) {
            ++wrongColour;
            continue;
          }
          ++report.recolouredCells;
          report.largestDeltaE = std::max(report.largestDeltaE, terrabrick::LDrawDeltaE(shown, part.colour));
        }
    if (!shows) ++report.hiddenParts;
  }
  // A hollow model leaves only hidden cells empty: its walls keep every
  // visible one, so nothing empty shows.
  std::size_t missing = 0;
  for (int z = 0; z < top; ++z)
    for (int r = r0; r <= r1; ++r)
      for (int s = s0; s <= s1; ++s) {
        if (!filled(r, s, z) || owner[at(r, s, z)] != SIZE_MAX) continue;
        if (hollow && !visibleAt(r, s, z))
          ++report.emptyCells;
        else
          ++missing;
      }
  const auto count = [&](std::size_t n, const char* what) {
    if (n) faults.push_back(std::to_string(n) + " " + what);
  };
  count(outside, "part cells outside the 1 x 1 model");
  count(twice, "cells filled twice");
  count(missing, "cells of the 1 x 1 model left empty");
  count(wrongColour, "visible cells in another colour than the 1 x 1 model's");
  count(missingColour, "parts in a colour they are not made in");
  count(plateOnlyLost, "visible cells in another colour where only plates are made in theirs");

  // 6: steps bottom to top, numbered without a gap, each of one layer with
  // its parts in rows then columns; below every part only parts of earlier
  // steps, above only later ones.
  std::size_t order = 0, stacking = 0;
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const Part &a = parts[p - 1], &b = parts[p];
    if (a.step == b.step ? (a.z != b.z || std::tie(a.r, a.s) >= std::tie(b.r, b.s))
                         : (a.z > b.z || b.step != a.step + 1))
      ++order;
  }
  if (!parts.empty() && parts.back().step != modelSteps - 1) ++order;
  // A step is what a person takes in at a glance: at most 30 parts.
  constexpr std::size_t kStepMost = 30;
  std::map<std::size_t, std::size_t> stepParts;
  for (const Part& p : parts) ++stepParts[p.step];
  std::size_t crowded = 0;
  for (const std::size_t n : underSteps) crowded += n > kStepMost ? 1 : 0;
  for (const auto& [step, n] : stepParts) crowded += n > kStepMost ? 1 : 0;
  count(crowded, "steps of more than 30 parts");
  std::map<std::pair<std::size_t, std::size_t>, bool> joins;
  for (std::size_t i = 0; i < owner.size(); ++i) {
    if (owner[i] == SIZE_MAX || i + static_cast<std::size_t>(rows) * columns >= owner.size())
      continue;
    const std::size_t above = owner[i + static_cast<std::size_t>(rows) * columns];
    if (above == SIZE_MAX || above == owner[i]) continue;
    if (parts[above].step <= parts[owner[i]].step) ++stacking;
    joins[{owner[i], above}] = true;
  }
  // 5: every part above the ground rests on a part below it (ground parts
  // stand on the baseplates, checked with them).
  std::vector<bool> rests(parts.size(), false);
  for (const auto& [pair, unused] : joins) rests[pair.second] = true;
  std::size_t unresting = 0;
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (parts[p].z > 0 && !rests[p]) ++unresting;
  count(unresting, "parts resting on no part below");
  count(order, "parts out of layer, row or column order");
  count(stacking, "cells under a part of an earlier step");

  // 4: pieces, islands and weak points.
  Finder pieces(parts.size());
  std::vector<std::vector<std::size_t>> adjacent(parts.size());
  std::size_t separate = parts.size();
  for (const auto& [pair, unused] : joins) {
    adjacent[pair.first].push_back(pair.second);
    adjacent[pair.second].push_back(pair.first);
    if (pieces.Join(pair.first, pair.second)) --separate;
  }
  report.pieces = separate;

  // The baseplates: side by side at the model's bottom, every ground part
  // and tie wholly on them, a tie only where the 1 x 1 model has no column.
  std::map<std::pair<int, int>, std::size_t> plateAt;  // cell: index in `under`
  std::size_t offPlate = 0, badTie = 0, underColour = 0;
  for (std::size_t u = 0; u < under.size(); ++u) {
    const Part& b = under[u];
    if (!madeIn(terrabrick::kPartKinds[b.kind].id, b.colour)) ++underColour;
    if (b.kind != terrabrick::kBaseplate) continue;
    ++report.baseplates;
    if (b.z != 0) faults.push_back("a baseplate whose top is not the model's bottom");
    for (int x = b.r; x < b.r + b.rows; ++x)
      for (int y = b.s; y < b.s + b.columns; ++y)
        if (!plateAt.emplace(std::pair{x, y}, u).second) faults.push_back("baseplates overlap");
  }
  // Each step's parts on one baseplate: one that every part of it stands on.
  std::map<std::size_t, std::set<std::size_t>> stepPlates;
  for (const Part& p : parts) {
    std::set<std::size_t> plates;
    for (int x = p.r; x < p.r + p.rows; ++x)
      for (int y = p.s; y < p.s + p.columns; ++y)
        if (const auto it = plateAt.find({x, y}); it != plateAt.end()) plates.insert(it->second);
    const auto [it, first] = stepPlates.emplace(p.step, plates);
    if (first) continue;
    std::set<std::size_t> shared;
    std::set_intersection(it->second.begin(), it->second.end(), plates.begin(), plates.end(),
                          std::inserter(shared, shared.begin()));
    it->second = shared;
  }
  std::size_t spread = 0;
  for (const auto& [step, plates] : stepPlates) spread += plates.empty() ? 1 : 0;
  count(spread, "steps over more than one baseplate");
  Finder held(parts.size() + under.size());
  std::size_t heldSeparate = parts.size() + under.size();
  const auto standOn = [&](std::size_t node, const Part& p) {
    for (int x = p.r; x < p.r + p.rows; ++x)
      for (int y = p.s; y < p.s + p.columns; ++y) {
        const auto it = plateAt.find({x, y});
        if (it == plateAt.end()) {
          ++offPlate;
          continue;
        }
        if (held.Join(node, parts.size() + it->second)) --heldSeparate;
      }
  };
  for (const auto& [pair, unused] : joins)
    if (held.Join(pair.first, pair.second)) --heldSeparate;
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (parts[p].z == 0) standOn(p, parts[p]);
  {
    for (std::size_t u = 0; u < under.size(); ++u) {
      const Part& t = under[u];
      if (t.kind == terrabrick::kBaseplate) continue;
      ++report.ties;
      for (int x = t.r; x < t.r + t.rows; ++x)
        for (int y = t.s; y < t.s + t.columns; ++y)
          if (t.z != 0 || filled(x, y, 0)) ++badTie;
      standOn(parts.size() + u, t);
    }
  }
  report.piecesOnBaseplates = heldSeparate;
  count(offPlate, "ground part cells on no baseplate");
  count(badTie, "tie cells where the model has a column");
  count(underColour, "parts of the baseplates' step in a colour they are not made in");
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (adjacent[p].empty() && parts.size() > 1) ++report.loosePlates;
  const std::vector<bool> cut = ArticulationPoints(adjacent);
  report.weakPoints = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), true));
  // A 1 x 1 part sits on one part only: with nothing on it, that part is a
  // weak point whatever else the layout does.
  for (std::size_t p = 0; p < parts.size(); ++p)
    if (cut[p] && std::any_of(adjacent[p].begin(), adjacent[p].end(), [&](std::size_t q) {
          return adjacent[q].size() == 1 && parts[q].rows * parts[q].columns == 1;
        }))
      ++report.weakUnderOneByOne;
  // Runs of 1 x 1 parts each straight on the one below: a tower held by
  // single studs, in plate units beside a neighbour column (above them all
  // nothing could tie it). Parts come bottom to top, so each finds its run
  // below.
  std::map<std::pair<int, int>, std::pair<int, std::size_t>> runTop;  // column: top, run
  for (const Part& part : parts) {
    if (part.rows * part.columns != 1) continue;
    auto& [runEnd, run] = runTop[{part.r, part.s}];
    if (runEnd != part.z) run = 0;
    for (int z = part.z; z < part.z + part.height; ++z)
      if (filled(part.r - 1, part.s, z) || filled(part.r + 1, part.s, z) ||
          filled(part.r, part.s - 1, z) || filled(part.r, part.s + 1, z))
        ++run;
    runEnd = part.z + part.height;
    report.longestOneByOneRun = std::max(report.longestOneByOneRun, run);
  }
  // Islands: filled columns side by side. Bondable: columns at least two
  // plates tall (a part on a one-plate column has nothing to hold it but
  // the part itself) that could share a part, at some height where neither
  // shows a different colour.
  const auto canShare = [&](int r, int s, int nr, int ns) {
    for (int z = 0; filled(r, s, z) && filled(nr, ns, z); ++z)
      if (!visibleAt(r, s, z) || !visibleAt(nr, ns, z) ||
          colour[at(r, s, z)] == colour[at(nr, ns, z)])
        return true;
    return false;
  };
  Finder land(static_cast<std::size_t>(rows) * columns), bond(land);
  std::size_t landCount = 0, landJoins = 0, tallCount = 0, bondJoins = 0;
  for (int r = r0; r <= r1; ++r)
    for (int s = s0; s <= s1; ++s) {
      if (!filled(r, s, 0)) continue;
      ++landCount;
      const bool tall = filled(r, s, 1);
      if (tall) ++tallCount;
      if (!tall) ++report.thinColumns;
      const std::size_t i = at(r, s, 0);
      for (const auto& [nr, ns] : {std::pair{r + 1, s}, std::pair{r, s + 1}}) {
        if (!filled(nr, ns, 0)) continue;
        if (land.Join(i, at(nr, ns, 0))) ++landJoins;
        if (tall && filled(nr, ns, 1) && canShare(r, s, nr, ns) && bond.Join(i, at(nr, ns, 0)))
          ++bondJoins;
      }
    }
  report.islands = landCount - landJoins;
  report.bondable = tallCount - bondJoins;

  // A cell one plate thick has nothing on it: its plate holds only if it also
  // covers a cell with a part on top. A thin cell that no plate of the
  // catalogue covers together with such a cell (through cells it may cover:
  // thin ones of its colour, taller ones hidden or of its colour at the
  // bottom) lies on a loose plate whatever the layout, so each stretch of
  // them needs at least its size over the largest plate's area of loose plates.
  const auto thin = [&](int r, int s) { return filled(r, s, 0) && !filled(r, s, 1); };
  std::vector<std::pair<int, int>> plateShapes;
  int largest = 1;
  for (const terrabrick::PartKind& k : terrabrick::kPartKinds)
    if (k.height == terrabrick::kPlatePlates) {
      plateShapes.emplace_back(k.width, k.length);
      plateShapes.emplace_back(k.length, k.width);
      largest = std::max(largest, k.width * k.length);
    }
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> sums;  // per colour: coverable, holding
  for (int r = r0; r <= r1; ++r)
    for (int s = s0; s <= s1; ++s) {
      if (!thin(r, s) || sums.count(colour[at(r, s, 0)])) continue;
      const int c = colour[at(r, s, 0)];
      auto& [coverable, holding] = sums[c];
      coverable.assign(static_cast<std::size_t>(rows + 1) * (columns + 1), 0);
      holding = coverable;
      for (int x = r0; x <= r1; ++x)
        for (int y = s0; y <= s1; ++y) {
          const bool ok = filled(x, y, 0) && (thin(x, y) ? colour[at(x, y, 0)] == c
                                                         : !visibleAt(x, y, 0) || colour[at(x, y, 0)] == c);
          const std::size_t k = static_cast<std::size_t>(x - r0 + 1) * (columns + 1) + (y - s0 + 1);
          const std::size_t up = k - (columns + 1);
          coverable[k] = ok + coverable[up] + coverable[k - 1] - coverable[up - 1];
          holding[k] = (ok && !thin(x, y)) + holding[up] + holding[k - 1] - holding[up - 1];
        }
    }
  // The sum over h x w cells from row a, column b of the box (from its corner).
  const auto box = [&](const std::vector<int>& v, int a, int b, int h, int w) {
    const auto before = [&](int i, int j) { return v.at(static_cast<std::size_t>(i) * (columns + 1) + j); };
    return before(a + h, b + w) - before(a, b + w) - before(a + h, b) + before(a, b);
  };
  Finder stretch(static_cast<std::size_t>(rows) * columns);
  std::vector<bool> looseButHoldable(parts.size(), false);
  std::vector<bool> unheld(static_cast<std::size_t>(rows) * columns, false);
  for (int r = r0; r <= r1; ++r)
    for (int s = s0; s <= s1; ++s) {
      if (!thin(r, s)) continue;
      const int c = colour[at(r, s, 0)];
      for (const auto& [nr, ns] : {std::pair{r + 1, s}, std::pair{r, s + 1}})
        if (thin(nr, ns) && colour[at(nr, ns, 0)] == c) stretch.Join(at(r, s, 0), at(nr, ns, 0));
      const auto& [coverable, holding] = sums[c];
      bool held = false;
      for (const auto& [h, w] : plateShapes)
        for (int a = std::max(r0, r - h + 1); !held && a <= r && a + h - 1 <= r1; ++a)
          for (int b = std::max(s0, s - w + 1); !held && b <= s && b + w - 1 <= s1; ++b)
            held = box(coverable, a - r0, b - s0, h, w) == h * w && box(holding, a - r0, b - s0, h, w) > 0;
      if (!held) {
        ++report.unheldCells;
        unheld[at(r, s, 0)] = true;
      }
      // A loose plate over a cell some plate could have held.
      const std::size_t p = owner[at(r, s, 0)];
      if (held && p != SIZE_MAX && adjacent[p].empty() && !looseButHoldable[p]) {
        looseButHoldable[p] = true;
        ++report.avoidableLoosePlates;
      }
    }
  // Counted per stretch once every stretch is joined.
  std::map<std::size_t, std::size_t> perStretch;
  for (std::size_t i = 0; i < unheld.size(); ++i)
    if (unheld[i]) ++perStretch[stretch.Root(i)];
  for (const auto& [root, n] : perStretch)
    report.loosePlatesAtLeast += (n + static_cast<std::size_t>(largest) - 1) / static_cast<std::size_t>(largest);
  return report;
}
