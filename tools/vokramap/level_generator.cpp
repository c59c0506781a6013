// The first level, generated: four calm regions in the quarters of the 200 x 200 torus,
// each with one floor and one or two wall kinds that belong together, framed by avenues
// on its top row and left column; flames and pipes are accents in two of them. Row 0 and column 0
// are avenue all the way, so the map wraps onto open floor at every edge and no texture is ever cut
// by the wrap.
#include "tools/vokramap/level_generator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "tools/vokramap/map_check.h"
#include "tools/vokramap/tile_kinds.h"

namespace vokramap {

namespace {

constexpr int32_t Side = GameMapSide;

// A small, fully specified generator, so the level does not depend on the library.
class Random
{
public:
    explicit Random(uint32_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    int32_t Below(int32_t n) { return n <= 1 ? 0 : static_cast<int32_t>(Next() % uint32_t(n)); }
    int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int32_t percent) { return Below(100) < percent; }
    template <class T> void Shuffle(std::vector<T>& v)
    {
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[size_t(Below(int32_t(i)))]);
    }

private:
    uint64_t state;
};

enum class Wall : uint8_t
{
    None,
    Bricks,
    Flames,
    Stripes,
    Block,   // param: which of the 21 blocks
    Texture, // param: which of the 23 textures
    Pipe,
};

struct Cell
{
    bool floor = true;
    Wall wall = Wall::None;
    uint8_t param = 0;
    uint8_t region = 0; // 0 is the avenue network
};

struct Region
{
    int32_t x0, y0, w, h;
    int32_t floorKind;
};

class Builder
{
public:
    explicit Builder(uint32_t seed) : rng(seed), cells(size_t(Side) * Side) {}

    Cell& At(int32_t x, int32_t y)
    {
        x = ((x % Side) + Side) % Side;
        y = ((y % Side) + Side) % Side;
        return cells[size_t(y) * Side + size_t(x)];
    }

    // A region's interior: everything but its top row and left column, the avenues.
    void Begin(const Region& r)
    {
        regions.push_back(r);
        const uint8_t id = static_cast<uint8_t>(regions.size());
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) {
                Cell& c = At(r.x0 + x, r.y0 + y);
                c = Cell{};
                c.region = (x == 0 || y == 0) ? 0 : id;
            }
        ix = r.x0 + 1, iy = r.y0 + 1, iw = r.w - 1, ih = r.h - 1;
    }
    void SetWall(int32_t x, int32_t y, Wall wall, uint8_t param = 0)
    {
        Cell& c = At(x, y);
        c.floor = false, c.wall = wall, c.param = param;
    }
    void SetFloor(int32_t x, int32_t y)
    {
        Cell& c = At(x, y);
        c.floor = true, c.wall = Wall::None;
    }
    void FillInterior(Wall wall, uint8_t param = 0)
    {
        for (int32_t y = 0; y < ih; ++y)
            for (int32_t x = 0; x < iw; ++x)
                SetWall(ix + x, iy + y, wall, param);
    }

    // A maze of corridors `corridor` tiles wide between walls one tile thick, with most
    // dead ends knocked through so that the ghosts cannot corner the player at every turn.
    void Maze(int32_t corridor, Wall wall, int32_t braidPercent)
    {
        FillInterior(wall);
        const int32_t pitch = corridor + 1;
        const int32_t nx = (iw - 1) / pitch, ny = (ih - 1) / pitch;
        std::vector<uint8_t> seen(size_t(nx * ny), 0);
        auto open = [&](int32_t cx, int32_t cy) {
            for (int32_t y = 0; y < corridor; ++y)
                for (int32_t x = 0; x < corridor; ++x)
                    SetFloor(ix + 1 + cx * pitch + x, iy + 1 + cy * pitch + y);
        };
        // Opens the wall between cell (cx, cy) and its neighbour in direction d.
        auto knock = [&](int32_t cx, int32_t cy, int d) {
            const int32_t bx = ix + 1 + cx * pitch, by = iy + 1 + cy * pitch;
            for (int32_t k = 0; k < corridor; ++k) {
                if (d == 0)
                    SetFloor(bx + corridor, by + k);
                else if (d == 1)
                    SetFloor(bx - 1, by + k);
                else if (d == 2)
                    SetFloor(bx + k, by + corridor);
                else
                    SetFloor(bx + k, by - 1);
            }
        };
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        std::vector<std::pair<int32_t, int32_t>> stack = {{rng.Below(nx), rng.Below(ny)}};
        seen[size_t(stack[0].second * nx + stack[0].first)] = 1;
        open(stack[0].first, stack[0].second);
        while (!stack.empty()) {
            const auto [cx, cy] = stack.back();
            int options[4], n = 0;
            for (int d = 0; d < 4; ++d) {
                const int32_t x = cx + dx[d], y = cy + dy[d];
                if (x >= 0 && y >= 0 && x < nx && y < ny && !seen[size_t(y * nx + x)])
                    options[n++] = d;
            }
            if (n == 0) {
                stack.pop_back();
                continue;
            }
            const int d = options[rng.Below(n)];
            knock(cx, cy, d);
            seen[size_t((cy + dy[d]) * nx + cx + dx[d])] = 1;
            open(cx + dx[d], cy + dy[d]);
            stack.push_back({cx + dx[d], cy + dy[d]});
        }
        // Braid: a dead end loses one more of its walls.
        for (int32_t cy = 0; cy < ny; ++cy)
            for (int32_t cx = 0; cx < nx; ++cx) {
                const int32_t bx = ix + 1 + cx * pitch, by = iy + 1 + cy * pitch;
                int closed[4], n = 0;
                const bool wallAt[4] = {!At(bx + corridor, by).floor, !At(bx - 1, by).floor,
                                        !At(bx, by + corridor).floor, !At(bx, by - 1).floor};
                for (int d = 0; d < 4; ++d) {
                    const int32_t x = cx + dx[d], y = cy + dy[d];
                    if (wallAt[d] && x >= 0 && y >= 0 && x < nx && y < ny)
                        closed[n++] = d;
                }
                if (n == 3 && rng.Chance(braidPercent))
                    knock(cx, cy, closed[rng.Below(n)]);
            }
    }

    // Turns some of a maze's pillars (the wall tiles where four walls could meet) into
    // flames: braziers that light the maze here and there.
    void Braziers(int32_t corridor, int32_t percent)
    {
        const int32_t pitch = corridor + 1;
        for (int32_t y = pitch; y < ih - 1; y += pitch)
            for (int32_t x = pitch; x < iw - 1; x += pitch)
                if (!At(ix + x, iy + y).floor && rng.Chance(percent))
                    SetWall(ix + x, iy + y, Wall::Flames);
    }

    // Straight runs from each edge of the interior into the region, every `spacing` tiles
    // or so, wherever a few wall tiles part the region's corridors from the avenue.
    void Doors(int32_t spacing)
    {
        auto carve = [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
            std::vector<std::pair<int32_t, int32_t>> run;
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t px = x + sx * k, py = y + sy * k;
                const Cell& c = At(px, py);
                if (c.floor) {
                    for (const auto& [rx, ry] : run)
                        SetFloor(rx, ry);
                    return;
                }
                if (c.wall == Wall::Pipe)
                    return;
                run.push_back({px, py});
            }
        };
        for (int32_t x = rng.Below(spacing); x < iw; x += spacing - 2 + rng.Below(5)) {
            carve(ix + x, iy, 0, 1);
            carve(ix + x, iy + ih - 1, 0, -1);
        }
        for (int32_t y = rng.Below(spacing); y < ih; y += spacing - 2 + rng.Below(5)) {
            carve(ix, iy + y, 1, 0);
            carve(ix + iw - 1, iy + y, -1, 0);
        }
    }

    // A lattice of pipes: level and upright lines meeting in crossings, each line running
    // one tile past the outermost lines into an end piece. Rooms between the lines open
    // through gaps chosen as a spanning tree (every room reachable) plus a few more for
    // loops.
    void PipeLattice(int32_t spacing)
    {
        const int32_t kx = (iw - 4) / spacing + 1, ky = (ih - 4) / spacing + 1;
        const int32_t offX = ix + 2 + (iw - 4 - (kx - 1) * spacing) / 2;
        const int32_t offY = iy + 2 + (ih - 4 - (ky - 1) * spacing) / 2;
        auto lineX = [&](int32_t k) { return offX + k * spacing; };
        auto lineY = [&](int32_t k) { return offY + k * spacing; };
        for (int32_t k = 0; k < kx; ++k)
            for (int32_t y = lineY(0) - 1; y <= lineY(ky - 1) + 1; ++y)
                SetWall(lineX(k), y, Wall::Pipe);
        for (int32_t k = 0; k < ky; ++k)
            for (int32_t x = lineX(0) - 1; x <= lineX(kx - 1) + 1; ++x)
                SetWall(x, lineY(k), Wall::Pipe);

        // Rooms (i, j) for i < kx - 1, j < ky - 1, and node `outside` for the ring round it.
        const int32_t rooms = (kx - 1) * (ky - 1), outside = rooms;
        auto room = [&](int32_t i, int32_t j) {
            return (i < 0 || j < 0 || i >= kx - 1 || j >= ky - 1) ? outside : j * (kx - 1) + i;
        };
        struct Segment
        {
            int32_t a, b;       // the rooms it parts
            bool upright;       // on an upright line
            int32_t line, from; // the line's index, the crossing it starts after
        };
        std::vector<Segment> segments;
        for (int32_t k = 0; k < kx; ++k)
            for (int32_t j = 0; j + 1 < ky; ++j)
                segments.push_back({room(k - 1, j), room(k, j), true, k, j});
        for (int32_t k = 0; k < ky; ++k)
            for (int32_t i = 0; i + 1 < kx; ++i)
                segments.push_back({room(i, k - 1), room(i, k), false, k, i});
        rng.Shuffle(segments);
        std::vector<int32_t> parent(size_t(rooms + 1));
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](int32_t v) {
            while (parent[size_t(v)] != v)
                v = parent[size_t(v)] = parent[size_t(parent[size_t(v)])];
            return v;
        };
        const int32_t gap = spacing - 1 >= 5 ? 2 : 1;
        for (const Segment& s : segments) {
            const int32_t ra = find(s.a), rb = find(s.b);
            const bool tree = ra != rb;
            if (!tree && (s.a == s.b || !rng.Chance(22)))
                continue;
            parent[size_t(ra)] = rb;
            const int32_t start = rng.Between(2, spacing - 1 - gap);
            for (int32_t g = 0; g < gap; ++g) {
                if (s.upright)
                    SetFloor(lineX(s.line), lineY(s.from) + start + g);
                else
                    SetFloor(lineX(s.from) + start + g, lineY(s.line));
            }
        }
    }

    // Caves grown by a cellular automaton: rock where most neighbours are rock.
    void Caves(Wall wall, uint8_t param, int32_t fillPercent, int32_t rounds)
    {
        std::vector<uint8_t> rock(size_t(iw * ih));
        for (auto& r : rock)
            r = rng.Chance(fillPercent);
        for (int32_t round = 0; round < rounds; ++round) {
            std::vector<uint8_t> next(rock.size());
            for (int32_t y = 0; y < ih; ++y)
                for (int32_t x = 0; x < iw; ++x) {
                    int n = 0;
                    for (int32_t v = -1; v <= 1; ++v)
                        for (int32_t u = -1; u <= 1; ++u) {
                            const int32_t px = x + u, py = y + v;
                            // The edge counts as open, so the caves open onto the avenues.
                            if (px >= 0 && py >= 0 && px < iw && py < ih)
                                n += rock[size_t(py * iw + px)];
                        }
                    next[size_t(y * iw + x)] = n >= 5;
                }
            rock.swap(next);
        }
        for (int32_t y = 0; y < ih; ++y)
            for (int32_t x = 0; x < iw; ++x)
                if (rock[size_t(y * iw + x)])
                    SetWall(ix + x, iy + y, wall, param);
    }

    // City blocks of one of the sheet's textures between streets one or two tiles wide;
    // now and then an open plaza instead of a block.
    void City(uint8_t texture)
    {
        auto cuts = [&](int32_t length) {
            std::vector<std::pair<int32_t, int32_t>> spans; // block start, block length
            int32_t at = 1 + rng.Below(2);
            while (true) {
                const int32_t len = rng.Between(3, 8);
                if (at + len > length - 1)
                    break;
                spans.push_back({at, len});
                at += len + 1 + (rng.Chance(35) ? 1 : 0);
            }
            return spans;
        };
        // Each band of blocks is cut across afresh, so the streets do not all line up.
        for (const auto& [by, bh] : cuts(ih))
            for (const auto& [bx, bw] : cuts(iw)) {
                if (rng.Chance(10))
                    continue;
                for (int32_t y = 0; y < bh; ++y)
                    for (int32_t x = 0; x < bw; ++x)
                        SetWall(ix + bx + x, iy + by + y, Wall::Texture, texture);
                // Courtyards inside the larger blocks, with a way in.
                if (bw >= 7 && bh >= 7 && rng.Chance(60)) {
                    for (int32_t y = 2; y < bh - 2; ++y)
                        for (int32_t x = 2; x < bw - 2; ++x)
                            SetFloor(ix + bx + x, iy + by + y);
                    const int32_t door = 2 + rng.Below(bw - 4);
                    SetFloor(ix + bx + door, iy + by + (rng.Chance(50) ? 0 : bh - 1));
                    SetFloor(ix + bx + door, iy + by + (rng.Chance(50) ? 1 : bh - 2));
                }
            }
    }

    // Joins every floor area to the main maze: tiny pockets become wall, larger ones get
    // the shortest tunnel through walls (never through a pipe, whose pieces would break).
    void Connect()
    {
        while (true) {
            DataFile layout = Layout();
            int64_t count = 0;
            const std::vector<int32_t> area = FloorRegions(layout, count);
            if (count <= 1)
                return;
            std::vector<int64_t> size(size_t(count), 0);
            for (int32_t a : area)
                if (a >= 0)
                    ++size[size_t(a)];
            int32_t pick = -1;
            for (int32_t a = 1; a < count; ++a)
                if (size[size_t(a)] < 4) {
                    for (size_t i = 0; i < area.size(); ++i)
                        if (area[i] == a)
                            FillWithWallAround(i);
                    pick = -2;
                } else if (pick == -1) {
                    pick = a;
                }
            if (pick == -2)
                continue;
            Tunnel(area, pick);
        }
    }

    // Fills a pocket tile with the wall of the nearest wall tile (a pipe piece would not
    // join up), so the filling matches its surroundings.
    void FillWithWallAround(size_t i)
    {
        const int32_t x = int32_t(i % Side), y = int32_t(i / Side);
        for (int32_t r = 1; r < 4; ++r)
            for (int32_t v = -r; v <= r; ++v)
                for (int32_t u = -r; u <= r; ++u) {
                    const Cell& c = At(x + u, y + v);
                    if (!c.floor && c.wall != Wall::Pipe) {
                        SetWall(x, y, c.wall, c.param);
                        return;
                    }
                }
        SetWall(x, y, Wall::Bricks);
    }

    void Tunnel(const std::vector<int32_t>& area, int32_t from)
    {
        std::vector<int32_t> prev(area.size(), -2);
        std::vector<size_t> queue;
        for (size_t i = 0; i < area.size(); ++i)
            if (area[i] == from) {
                prev[i] = -1;
                queue.push_back(i);
            }
        for (size_t q = 0; q < queue.size(); ++q) {
            const size_t i = queue[q];
            if (area[i] == 0) {
                for (int32_t p = int32_t(i); p >= 0; p = prev[size_t(p)])
                    if (!cells[size_t(p)].floor)
                        SetFloor(p % Side, p / Side);
                return;
            }
            const int32_t x = int32_t(i % Side), y = int32_t(i / Side);
            const int32_t nx[4] = {(x + 1) % Side, (x + Side - 1) % Side, x, x};
            const int32_t ny[4] = {y, y, (y + 1) % Side, (y + Side - 1) % Side};
            for (int k = 0; k < 4; ++k) {
                const size_t n = size_t(ny[k]) * Side + size_t(nx[k]);
                const Cell& c = cells[n];
                if (prev[n] != -2 || (!c.floor && c.wall == Wall::Pipe))
                    continue;
                prev[n] = int32_t(i);
                queue.push_back(n);
            }
        }
        // Walled in by pipes alone: the area becomes wall, so the search always ends.
        for (size_t i = 0; i < area.size(); ++i)
            if (area[i] == from)
                FillWithWallAround(i);
    }

    // The floor and wall pattern as a data file, for the area search.
    DataFile Layout() const
    {
        DataFile d;
        d.width = d.height = Side;
        d.tiles.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i)
            d.tiles[i] = cells[i].floor ? DefaultTile : 900;
        return d;
    }

    bool IsPipe(int32_t x, int32_t y)
    {
        const Cell& c = At(x, y);
        return !c.floor && c.wall == Wall::Pipe;
    }

    int32_t PipePiece(int32_t x, int32_t y)
    {
        const bool l = IsPipe(x - 1, y), r = IsPipe(x + 1, y), u = IsPipe(x, y - 1),
                   d = IsPipe(x, y + 1);
        const int across = l + r, down = u + d;
        if (across == 2 && down == 2)
            return PipeCrossing;
        if (down == 0 && across == 2)
            return PipeHorizontal;
        if (across == 0 && down == 2)
            return PipeVertical;
        if (down == 0 && across == 1)
            return r ? PipeEndFromRight : PipeEndFromLeft;
        if (across == 0 && down == 1)
            return d ? PipeEndFromBottom : PipeEndFromTop;
        return 1080; // a joint no pipe piece can draw: a plain block
    }

    DataFile Skin()
    {
        DataFile d;
        d.width = d.height = Side;
        d.tiles.resize(cells.size());
        d.highscores = DefaultHighscores();
        const std::vector<TilePattern>& patterns = SheetPatterns();
        for (int32_t y = 0; y < Side; ++y)
            for (int32_t x = 0; x < Side; ++x) {
                const Cell& c = cells[size_t(y) * Side + size_t(x)];
                int32_t& v = d.tiles[size_t(y) * Side + size_t(x)];
                if (c.floor) {
                    v = c.region == 0 ? DefaultTile : regions[c.region - 1u].floorKind;
                    continue;
                }
                switch (c.wall) {
                case Wall::Bricks:
                    v = TilePattern{900, 4, 1}.ValueAt(x, y);
                    break;
                case Wall::Flames:
                    v = TilePattern{960, 16, 1}.ValueAt(x, y);
                    break;
                case Wall::Stripes:
                    v = TilePattern{976, 5, 1}.ValueAt(x, y);
                    break;
                case Wall::Block:
                    v = 1080 + c.param % 21;
                    break;
                case Wall::Texture:
                    v = patterns[c.param % 23u].ValueAt(x, y);
                    break;
                case Wall::Pipe:
                    v = PipePiece(x, y);
                    break;
                case Wall::None:
                    v = 1080;
                    break;
                }
            }
        return d;
    }

    Random rng;

private:
    std::vector<Cell> cells;
    std::vector<Region> regions;
    int32_t ix = 0, iy = 0, iw = 0, ih = 0;
};

} // namespace

DataFile GenerateLevel(uint32_t seed)
{
    Builder b(seed);
    // The north-west keep: a brick maze on grey stone, lit by a few braziers.
    b.Begin({0, 0, 100, 100, 600});
    b.Maze(2, Wall::Bricks, 70);
    b.Braziers(2, 7);
    b.Doors(9);
    // The north-east caves: cobbled rock on brown ground.
    b.Begin({100, 0, 100, 100, 720});
    b.Caves(Wall::Texture, 16, 51, 5);
    // The south-west city: blocks of violet crystal on violet paving.
    b.Begin({0, 100, 100, 100, 722});
    b.City(18);
    // The south-east works: a maze of blue stripes on warm stone, crossed by pipes.
    b.Begin({100, 100, 100, 100, 602});
    b.Maze(2, Wall::Stripes, 70);
    b.Doors(9);
    b.PipeLattice(20);
    b.Connect();
    return b.Skin();
}

} // namespace vokramap
