// Loading, saving and addressing the wrapping tile grid.
#include "world/world.h"

#include <cstdio>

#include "platform/files.h"
#include "world/tile_draw.h"

void World::Reset(int32_t w, int32_t h)
{
    width = w;
    height = h;
    cellCount = w * h;
    cacheX = cacheY = -100;
    viewX = viewY = 0;
    tiles.assign(static_cast<size_t>(cellCount), DefaultTile);
    occupancy.assign(static_cast<size_t>(cellCount), 0);
    scrollTime = 0;
    scrollOffset = 0;
    highscores = DefaultHighscores();
}

bool World::Load(const std::string& path, int32_t defaultWidth, int32_t defaultHeight)
{
    dataFilePath = path;
    DataFile file;
    std::string message;
    const DataFileStatus status = ReadDataFile(path, file, message);
    dataFileDamaged = status == DataFileStatus::Damaged;
    if (status == DataFileStatus::Ok || status == DataFileStatus::ShortTable) {
        Reset(file.width, file.height);
        tiles = std::move(file.tiles);
        highscores = file.highscores;
        if (status == DataFileStatus::ShortTable)
            std::fprintf(stderr, "vokra: warning: %s: %s\n", path.c_str(), message.c_str());
    } else {
        if (status == DataFileStatus::NotAFile)
            std::fprintf(stderr,
                         "vokra: warning: %s is not a plain file; playing the default map, "
                         "and no highscore will be saved there.\n",
                         path.c_str());
        if (dataFileDamaged)
            std::fprintf(stderr,
                         "vokra: warning: %s is damaged (%s); playing the default map. The "
                         "file is kept and moved to %s.damaged before the next save.\n",
                         path.c_str(), message.c_str(), path.c_str());
        Reset(defaultWidth, defaultHeight);
    }
    if (!HasFloor(tiles))
        return false;

    // The view origin is drawn in tiles; the player stands a fixed number of tiles into it.
    constexpr int32_t playerTile = PlayerViewOffset / TileSize;
    const auto start = [this](int32_t tx, int32_t ty) {
        return IsPassableAt((tx + playerTile) % width, (ty + playerTile) % height);
    };
    int32_t tx = 0, ty = 0;
    if (DrawTile(width, height, start, tx, ty) == TileDraw::Scanned)
        std::fprintf(stderr,
                     "vokra: the map has hardly any floor; the start was found by a scan after "
                     "%d random draws found nothing\n",
                     RandomTileDraws);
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

bool World::Save()
{
    if (dataFileDamaged && KindOfPath(dataFilePath) == PathKind::PlainFile) {
        const std::string aside = dataFilePath + ".damaged";
        if (std::rename(dataFilePath.c_str(), aside.c_str()) == 0) {
            std::fprintf(stderr, "vokra: the damaged %s was moved to %s\n", dataFilePath.c_str(),
                         aside.c_str());
        } else {
            std::fprintf(stderr, "vokra: cannot move the damaged %s aside; not saving over it\n",
                         dataFilePath.c_str());
            return false;
        }
        dataFileDamaged = false;
    }
    std::string error;
    if (!WriteDataFile(dataFilePath, ToDataFile(), error)) {
        std::fprintf(stderr, "vokra: cannot save the highscores: %s\n", error.c_str());
        return false;
    }
    return true;
}

int32_t World::TileAt(int32_t x, int32_t y) const
{
    return tiles[static_cast<size_t>(y % height) * width + (x % width)];
}

void World::SetTile(int32_t x, int32_t y, int32_t value)
{
    tiles[static_cast<size_t>(y % height) * width + (x % width)] = value;
}
