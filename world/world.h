// The level: a wrapping grid of tile values, the view origin over it (which fixes where
// the player is), the ghosts' occupancy grid, and the highscore table with its scroll
// position, all loaded from the data file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "world/data_file.h"
#include "world/random.h"
#include "world/ring.h"

// A tile is a square of this many pixels; the player and every ghost are one tile big.
constexpr int32_t TileSize = 10;
// The player never moves on the screen: its box's top-left pixel is this far into the
// view on both axes, so the view origin fixes where the player is in the world.
constexpr int32_t PlayerViewOffset = 290;

class World
{
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t cellCount = 0;
    std::string dataFilePath; // kept whole, however long
    int32_t viewX = 0;
    int32_t viewY = 0;
    std::vector<int32_t> tiles;
    std::vector<int32_t> occupancy;
    int32_t scrollTime = 0;
    int32_t scrollOffset = 0;
    HighscoreTable highscores{};
    // The file at dataFilePath could not be used; it is moved aside before a save
    // replaces it, so nothing the player had is lost.
    bool dataFileDamaged = false;
    // The file exists but could not be read: no save may replace it.
    bool dataFileUnreadable = false;
    // The level could not be read (missing, damaged, unreadable): the open default map
    // is played. The list says so on screen.
    bool openMap = false;
    // Why the last save failed; empty after a save that worked.
    std::string saveError;
    // The data file's folder is created (private to the player) by the first save.
    bool createFolderOnSave = false;
    // Played instead of the default map when the file at dataFilePath is damaged (the
    // installed level beside a per-user table); empty: none. Only ever read.
    std::string fallbackLevel;
    // Why no save may go to dataFilePath at all (it is the installed level itself);
    // empty: saves are allowed.
    std::string saveRefused;
    // The rules' one random generator, seeded at the start of every game cycle; every draw
    // takes the next number in call order.
    Random random;

    // A fresh map of w x h tiles of 660, default table, view reset.
    void Reset(int32_t w, int32_t h);
    // Loads the map and table from `path` (or the default map) and draws a start position.
    // Returns false only when no start position can exist (no floor tile at all).
    bool Load(const std::string& path, int32_t defaultWidth, int32_t defaultHeight);
    // As Load, but `level` is only read (an installed level, where nothing is ever
    // written or moved): saves go to `saveTo`, which does not exist yet.
    bool LoadLevel(const std::string& level, const std::string& saveTo, int32_t defaultWidth,
                   int32_t defaultHeight);
    // Writes map and table to dataFilePath (a damaged file there is first moved to the
    // first free name of NAME.damaged, NAME.damaged.1, ...); false, with a message and
    // saveError, on failure.
    bool Save();

    // What the rules have to tell the player (a damaged data file, a failed save, a map
    // with hardly any floor), in the order it happened; app/ prints the messages and
    // empties the list. The rules themselves never print.
    std::vector<std::string> messages;
    void Say(std::string text) { messages.push_back(std::move(text)); }

    int32_t TileAt(int32_t x, int32_t y) const;
    void SetTile(int32_t x, int32_t y, int32_t value);
    static bool IsPassable(int32_t value) { return IsFloorValue(value); }
    // Tile (x, y) by its linear index, wrapped into the map; a hot path of the ghosts.
    bool IsPassableAt(int32_t x, int32_t y) const
    {
        int64_t index = int64_t(y) * width + x;
        // Callers pass a tile inside the map; only anything else pays for the division.
        if (index >= cellCount)
            index %= cellCount;
        return IsPassable(tiles[static_cast<size_t>(index)]);
    }

    // The first floor tile of row y from x up to end (end: none); whole blocks of wall are
    // passed over at once, which is what a scan of a nearly closed map spends its time on.
    int32_t FirstFloorInRow(int32_t y, int32_t x, int32_t end) const
    {
        const int32_t* row = tiles.data() + int64_t(y) * width;
        constexpr int32_t Block = 16;
        for (; x + Block <= end; x += Block) {
            bool any = false;
            for (int32_t k = 0; k < Block; ++k)
                any |= IsPassable(row[x + k]);
            if (any)
                break;
        }
        for (; x < end; ++x)
            if (IsPassable(row[x]))
                return x;
        return end;
    }

    int32_t PixelWidth() const { return width * TileSize; }
    int32_t PixelHeight() const { return height * TileSize; }
    // The top-left pixel of the player's box, inside the world (the view origin may run
    // past the world's size between two frames). Only for a world with a map.
    int32_t PlayerX() const { return WrapInto(int64_t(viewX) + PlayerViewOffset, PixelWidth()); }
    int32_t PlayerY() const { return WrapInto(int64_t(viewY) + PlayerViewOffset, PixelHeight()); }

    // The player (world/player.cpp): one pixel per tick with corner sliding.
    void MovePlayer(int32_t code);
    // The ticks only ever add to the view origin; once a frame, after them, it is reduced
    // into the world (everything that reads it wraps it, so this changes no rule).
    void KeepViewInWorld();

    // Ghost occupancy (world/ghosts.cpp); pixel arguments are a ghost box's top-left.
    void MarkGhost(int32_t px, int32_t py);
    void ClearGhost(int32_t px, int32_t py);
    int32_t GhostCountAt(int32_t px, int32_t py) const;

    // The highscore table (world/highscores.cpp).
    void InsertHighscore(int32_t score, const std::string& name);
    // The place (0-based) a score would take in the table now; HighscoreCount when it
    // would not enter (it must beat the lowest entry).
    int32_t PlaceFor(int32_t score) const;
    void ScrollHighscores(uint32_t now);

    DataFile ToDataFile() const;

private:
    // Draws the start position; false when the map has no floor.
    bool PlaceView();
};
