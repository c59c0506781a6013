// Loading, saving and addressing the wrapping tile grid.
#include "world/world.h"

#include <cstdio>

#include "platform/files.h"
#include "world/tile_draw.h"

namespace {

// The longest ending a damaged file's new name gets (".damaged.999"), and the longest
// name a folder holds.
constexpr size_t AsideEndingLength = 12;
constexpr size_t MaxNameBytes = 255;

// What a damaged file's new name starts with: the file's own name, cut so that the
// ending still fits, so that a file with the longest possible name can be moved aside too.
std::string AsideBase(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // Only the last path component counts against the limit, so the folder part is left out of the
    // measurement and kept whole. With no slash the whole path is the name.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // 255 - 12 leaves 243 bytes: a 250-byte name is cut to 243, and ".damaged.999" then brings it
    // to exactly 255.
    const size_t keep = MaxNameBytes - AsideEndingLength;
    return path.size() - nameStart > keep ? path.substr(0, nameStart + keep) : path;
}

} // namespace

// Leaves the random generator, the file path and the damaged/unreadable flags alone, so a load can
// set those before or after calling it.
void World::Reset(int32_t w, int32_t h)
{
    width = w;
    height = h;
    cellCount = w * h;
    viewX = viewY = 0;
    tiles.assign(static_cast<size_t>(cellCount), DefaultTile);
    occupancy.assign(static_cast<size_t>(cellCount), 0);
    scrollTime = 0;
    scrollOffset = 0;
    highscores = DefaultHighscores();
    openMap = false;
}

bool World::LoadLevel(const std::string& level, const std::string& saveTo, int32_t defaultWidth,
                      int32_t defaultHeight)
{
    DataFile file;
    std::string message;
    const DataFileStatus status = ReadDataFile(level, file, message);
    if (status == DataFileStatus::Ok || status == DataFileStatus::ShortTable) {
        Reset(file.width, file.height);
        // Must follow Reset, which fills the grid with DefaultTile and the table with defaults.
        // Reset has already sized the occupancy grid to the file's dimensions.
        tiles = std::move(file.tiles);
        highscores = file.highscores;
    } else {
        const std::string why = status == DataFileStatus::Missing    ? "is missing"
                                : status == DataFileStatus::NotAFile ? "is not a plain file"
                                : status == DataFileStatus::Unreadable
                                    ? "cannot be read (" + message + ")"
                                    : "is damaged (" + message + ")";
        Say("warning: the installed level " + level + " " + why + "; playing the default map");
        Reset(defaultWidth, defaultHeight);
        // Set after Reset, because Reset clears it.
        openMap = true;
    }
    // The level is only read; the first save creates the file at saveTo.
    dataFilePath = saveTo;
    // Both flags describe the file at dataFilePath, now saveTo. A damaged or unreadable installed
    // level must not make Save refuse or move anything there.
    dataFileDamaged = false;
    dataFileUnreadable = false;
    return PlaceView();
}

bool World::Load(const std::string& path, int32_t defaultWidth, int32_t defaultHeight)
{
    dataFilePath = path;
    DataFile file;
    std::string message;
    const DataFileStatus status = ReadDataFile(path, file, message);
    // Save acts on these two flags later: damaged means move aside first, unreadable means refuse.
    // A missing file sets neither and gives no message.
    dataFileDamaged = status == DataFileStatus::Damaged;
    dataFileUnreadable = status == DataFileStatus::Unreadable;
    if (status == DataFileStatus::Ok || status == DataFileStatus::ShortTable) {
        Reset(file.width, file.height);
        tiles = std::move(file.tiles);
        highscores = file.highscores;
        if (status == DataFileStatus::ShortTable)
            Say("warning: " + path + ": " + message);
    } else {
        if (status == DataFileStatus::NotAFile)
            Say("warning: " + path +
                " is not a plain file; playing the default map, and no highscore will be saved "
                "there.");
        if (dataFileUnreadable)
            Say("warning: cannot read " + path + " (" + message +
                "); playing the default map. The file is kept as it is, and no highscore will "
                "be saved over it.");
        DataFile level;
        std::string levelMessage;
        // The fallback level is opened only when the player's file is damaged, and here a short
        // table is not good enough: any status but Ok leads to the default map.
        const bool fallBack =
            dataFileDamaged && !fallbackLevel.empty() &&
            ReadDataFile(fallbackLevel, level, levelMessage) == DataFileStatus::Ok;
        if (dataFileDamaged)
            Say("warning: " + path + " is damaged (" + message + "); playing " +
                (fallBack ? "the level " + fallbackLevel : std::string("the default map")) +
                ". The file is kept and moved to " + AsideBase(ResolveLinks(path)) +
                ".damaged (or the next free .damaged.N) before the next save.");
        if (fallBack) {
            // openMap stays false here since a real level is played, while dataFileDamaged stays
            // true so that the next save still moves the player's file.
            Reset(level.width, level.height);
            tiles = std::move(level.tiles);
            highscores = level.highscores;
        } else {
            Reset(defaultWidth, defaultHeight);
            openMap = true;
        }
    }
    return PlaceView();
}

// Tests for floor before drawing, so a map without any fails at once and takes no numbers from the
// generator.
bool World::PlaceView()
{
    if (!HasFloor(tiles))
        return false;

    // The view origin is drawn in tiles; the player stands a fixed number of tiles into it.
    constexpr int32_t playerTile = PlayerViewOffset / TileSize;
    // A drawn tile is the view's corner, so the floor test looks 290 / 10 = 29 tiles further on
    // both axes, wrapped. On a map 40 wide, tx = 20 tests column 49 % 40 = 9.
    const auto start = [this](int32_t tx, int32_t ty) {
        return IsPassableAt((tx + playerTile) % width, (ty + playerTile) % height);
    };
    int32_t tx = 0, ty = 0;
    if (DrawTile(random, width, height, start, tx, ty) == TileDraw::Scanned)
        Say("the map has hardly any floor; the start was found by a scan after " +
            std::to_string(RandomTileDraws) + " random draws found nothing");
    // Whole tiles in pixels, so the player starts aligned to the grid: tx = 20 gives viewX = 200,
    // and on a 400-pixel world PlayerX is 490 - 400 = 90, column 9.
    viewX = tx * TileSize;
    viewY = ty * TileSize;
    return true;
}

DataFile World::ToDataFile() const
{
    DataFile data;
    data.width = width;
    data.height = height;
    data.tiles = tiles;
    data.highscores = highscores;
    return data;
}

namespace {

// Moves a damaged file to the first free name of NAME.damaged, NAME.damaged.1, ..., so
// that every damaged copy survives; false with the reason when none could be taken.
bool MoveDamagedAside(const std::string& path, std::string& aside, std::string& error)
{
    constexpr int MaxCopies = 1000;
    // Copy 0 has no number and the last is ".damaged.999", the 12 characters AsideEndingLength
    // reserves; raising MaxCopies past 1000 needs a longer reserve.
    for (int copy = 0; copy < MaxCopies; ++copy) {
        aside = AsideBase(path) + ".damaged" + (copy == 0 ? "" : "." + std::to_string(copy));
        switch (MoveWithoutReplacing(path, aside, error)) {
        case MoveResult::Moved:
            return true;
        case MoveResult::TargetExists:
            // Continues the for loop, not the switch: a taken name leads to the next number, while
            // any other failure ends the search.
            continue;
        case MoveResult::Failed:
            return false;
        }
    }
    error = "all of " + AsideBase(path) + ".damaged.1 to .damaged." +
            std::to_string(MaxCopies - 1) + " are taken";
    return false;
}

} // namespace

// The order matters: both refusals come before anything on disk is touched, then the damaged file
// is moved, the folder created, and the new file written last. A failed step stops the ones after
// it.
bool World::Save()
{
    saveError.clear();
    if (!saveRefused.empty()) {
        saveError = saveRefused;
        Say("cannot save the highscores: " + saveError);
        return false;
    }
    if (dataFileUnreadable) {
        saveError = dataFilePath + " could not be read, so it is not replaced";
        Say("cannot save the highscores: " + saveError);
        return false;
    }
    if (dataFileDamaged && KindOfPath(dataFilePath) == PathKind::PlainFile) {
        // Behind a link the damaged file is the one the link points to; the link stays.
        const std::string damaged = ResolveLinks(dataFilePath);
        std::string aside, error;
        if (!MoveDamagedAside(damaged, aside, error)) {
            saveError =
                "cannot move the damaged " + damaged + " aside (" + error + "); not saving over it";
            Say(saveError);
            return false;
        }
        Say("the damaged " + damaged + " was moved to " + aside);
        // Cleared as soon as the move succeeds, so if a later step fails, the next save does not
        // move whatever is then at the path.
        dataFileDamaged = false;
    }
    std::string error;
    const size_t slash = dataFilePath.find_last_of('/');
    // A path without a slash lies in the current folder and one whose only slash is the first
    // character lies in the root, so neither needs a folder created.
    if (createFolderOnSave && slash != std::string::npos && slash > 0 &&
        !CreateDirectories(dataFilePath.substr(0, slash), 0700, error)) {
        saveError = error;
        Say("cannot save the highscores: " + error);
        return false;
    }
    if (!WriteDataFile(dataFilePath, ToDataFile(), error)) {
        saveError = error;
        Say("cannot save the highscores: " + error);
        return false;
    }
    return true;
}

// Wraps each axis on its own, so x = width is column 0 of the same row; IsPassableAt wraps the
// linear index and would land in the next row. Coordinates must not be negative, since % keeps the
// sign.
int32_t World::TileAt(int32_t x, int32_t y) const
{
    return tiles[static_cast<size_t>(y % height) * width + (x % width)];
}

// Wraps like TileAt, with the same need for non-negative coordinates. The change reaches the data
// file with the next Save, which writes the current tiles.
void World::SetTile(int32_t x, int32_t y, int32_t value)
{
    tiles[static_cast<size_t>(y % height) * width + (x % width)] = value;
}
