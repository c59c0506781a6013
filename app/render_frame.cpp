// Drawing a frame. The back buffer keeps the frame shown last, so a frame redraws only
// what changed since: the list when it scrolled, a text when it changed, the radar dots
// that moved, the pictures over the map view. What it redraws is the damage that
// Present sends. The first frame of a state, and any frame after the display or a
// picture was made anew, is drawn whole, in the game's drawing order.
#include <optional>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/board_screen.h"
#include "app/board_session.h"
#include "app/game.h"
#include "app/menu.h"
#include "app/text.h"
#include "app/ui_text.h"
#include "app/shell.h"
#include "gfx/damage_check.h"
#include "gfx/figures.h"
#include "gfx/highscore_list.h"
#include "gfx/map_view.h"
#include "platform/clock.h"

namespace {

constexpr int32_t Spacing = 1;
constexpr Rect ViewRect{0, 0, MapViewSize, MapViewSize};

// Where the texts of the screens stand (frame pixels). The sidebar: the score, a notice
// under it, the player's name and two lines under that.
constexpr Rect ScoreBox{600, 145, 800, 170};
constexpr Rect NameBox{605, 275, 795, 300};
constexpr Rect SidebarNoticeBox{600, 182, 800, 206};
constexpr Rect SidebarFirstLineBox{600, 309, 800, 327};
constexpr Rect SidebarSecondLineBox{600, 330, 800, 348};
// Over the view: the game over's rank line. The name entry: its title and the hint
// under the field.
constexpr Rect RankLineBox{0, 118, MapViewSize, 140};
constexpr Rect NameHintBox{0, 430, 800, 450};
constexpr Rect EnterNameBox{0, 370, 800, 390};
// The help page's title and last line, and on the list the hint that leads there, a
// failed save and the level played.
constexpr Rect HelpTitleBox{0, 162, 800, 188};
constexpr Rect HelpFootBox{0, 552, 800, 568};
constexpr Rect HelpHintBox{0, 566, 240, 582};
constexpr Rect SaveNoticeBox{0, 247, 800, 267};
constexpr Rect LevelNoticeBox{0, 551, 800, 567};
constexpr int32_t SidebarX = 600;

// A picture drawn over the map view, with its colour key, cut to the view.
struct Overlay
{
    const BitmapSurface* surface = nullptr;
    Rect source{};
    int32_t x = 0;
    int32_t y = 0;

    Rect Box() const
    {
        return Intersection(
            Rect{x, y, x + source.right - source.left, y + source.bottom - source.top}, ViewRect);
    }
    bool operator==(const Overlay& o) const
    {
        return surface == o.surface && SameRect(source, o.source) && x == o.x && y == o.y;
    }
    bool operator!=(const Overlay& o) const { return !(*this == o); }

    // Draws the part inside `clip`.
    void Draw(ScreenDevice& screen, const Rect& clip) const
    {
        DrawCut(screen, surface, source, clip, x, y, Keying::SkipColorKey);
    }
};

Rect CellSource(int32_t cell)
{
    const int32_t left = (cell % SheetColumns) * TileSize;
    const int32_t top = (cell / SheetColumns) * TileSize;
    return Rect{left, top, left + TileSize, top + TileSize};
}

bool SameRects(const std::vector<Rect>& a, const std::vector<Rect>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameRect(a[i], b[i]))
            return false;
    return true;
}

// A text as the frame shown last drew it, and the glyphs it covered.
struct ShownText
{
    std::string text;
    std::vector<Rect> glyphs;
};

// What the frame shown last drew, as far as the next frame needs to know it.
struct ShownFrame
{
    std::optional<GameState> state; // none before the first frame
    bool menu = false;
    bool help = false;
    const BitmapSurface* pictures[4] = {};
    const GhostPack* pack = nullptr;
    int32_t scrollOffset = 0;
    std::vector<Rect> listGlyphs;
    // The texts drawn over a background that are drawn again only when they change.
    ShownText name; // the player's name in the sidebar, or as entered
    ShownText score;
    ShownText notice;
    ShownText prompt;
    ShownText sidebarPrompt;
    ShownText hint;
    ShownText listLabel;
    ShownText mazeLine;
    ShownText helpHint;
    ShownText levelNotice;
    ShownText sidebarNotice;
    std::string boardLine;         // the world board's band on the game-over screen
    std::string rankLine;          // the game-over rank line shown, empty when none
    int32_t listView = 0;          // the list shown (ListView), and the board's
    uint64_t listChanges = 0;      // changes drawn
    std::vector<Overlay> overlays; // in drawing order
    std::vector<Rect> dots;        // by slot, last slot first; empty: no dot
    // The 2x view: whether the frame shown last was doubled, and the view as it was drawn
    // before, which the next frame's drawing builds on.
    bool doubled = false;
    bool settings = false; // the settings screen was open
    std::unique_ptr<Surface> undoubled;
    std::unique_ptr<Surface> scratch; // for the whole frame the damage check draws
};

ShownFrame shown;

// What the settings screen shows: the player's settings with the controls in use.
PlayerSettings ShownSettings()
{
    PlayerSettings s = settings.player.current;
    s.controls = settings.controls;
    return s;
}

// The 2x view is a way of showing the map view: the rules, the world and the radar are
// as at 1x.
bool ViewDoubled()
{
    return settings.player.current.view == View::Double &&
           (gameState == StatePlaying || gameState == StateGameOver);
}

// Doubles the view in the back buffer; the game-over sign goes over it at its own size.
// The damage the 1x drawing gave from `mark` on is doubled with it: what lies in the view's
// middle is damage where it shows now, what lies beside the view stays as it was, and a
// frame whose view drew nothing new sends nothing of it.
void DoubleTheView(std::unique_ptr<Surface>& keep, size_t mark)
{
    if (!screen.backBuffer)
        return;
    if (!keep)
        keep = std::make_unique<Surface>(MapViewSize, MapViewSize);
    DoubleMapView(*screen.backBuffer, *keep);
    const std::vector<Rect> drawn(screen.damage.Rects().begin() + static_cast<std::ptrdiff_t>(mark),
                                  screen.damage.Rects().end());
    screen.damage.Truncate(mark);
    constexpr int32_t From = (MapViewSize - DoubledViewSize) / 2;
    for (const Rect& r : drawn) {
        screen.damage.Add(Intersection(r, Rect{MapViewSize, 0, r.right, r.bottom}));
        screen.damage.Add(Intersection(r, Rect{0, MapViewSize, r.right, r.bottom}));
        const Rect middle =
            Intersection(r, Rect{From, From, From + DoubledViewSize, From + DoubledViewSize});
        if (!IsEmpty(middle))
            screen.damage.Add(Rect{(middle.left - From) * 2, (middle.top - From) * 2,
                                   (middle.right - From) * 2, (middle.bottom - From) * 2});
    }
    if (gameState == StateGameOver)
        gameOverImage.Draw(screen, 0, 150, Keying::SkipColorKey);
}

// The damage `draw` adds: the rectangles of what it drew.
template <typename Draw> std::vector<Rect> Recorded(Draw draw)
{
    const size_t first = screen.damage.Size();
    draw();
    const std::vector<Rect>& all = screen.damage.Rects();
    return std::vector<Rect>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

// Puts back the picture `background` (drawn at bx, by) over each rectangle.
void Restore(const Sprite& background, int32_t bx, int32_t by, const std::vector<Rect>& rects)
{
    for (const Rect& r : rects) {
        if (IsEmpty(r))
            continue;
        screen.BlitToBack(r.left, r.top, background.surface,
                          Rect{r.left - bx, r.top - by, r.right - bx, r.bottom - by},
                          Keying::Opaque);
    }
}

// The start cue: a ring that closes in on the eater over 1.5 s at the start of every
// game and whenever the window gets the focus back during play, so that a player finds
// the eater at once. Only drawn: it is no part of the rules or the trace.
class StartCue
{
public:
    static constexpr uint32_t ShownMs = 1500;
    static constexpr int32_t FirstRadius = 150, LastRadius = 11, Thickness = 3;

    // Follows the state and the focus: a game that starts, or play that gets the focus
    // back, starts the cue.
    void Follow(GameState state, bool active, uint32_t now)
    {
        const bool playing = state == StatePlaying && active;
        if (playing && !wasPlaying) {
            startedAt = now;
            running = true;
        }
        if (!playing)
            running = false;
        wasPlaying = playing;
        if (running && ElapsedUnsigned(now, startedAt) >= ShownMs)
            running = false;
    }
    // The ring's radius now; 0 while no cue shows.
    int32_t Radius(uint32_t now) const
    {
        if (!running)
            return 0;
        const double t = double(ElapsedUnsigned(now, startedAt)) / ShownMs;
        const double left = 1 - std::min(t, 1.0);
        return LastRadius + static_cast<int32_t>((FirstRadius - LastRadius) * left * left);
    }
    // The ring as a picture over the view, centred on the eater; drawn anew when its
    // radius changed.
    Overlay Picture(int32_t radius)
    {
        const int32_t size = 2 * (radius + Thickness) + 1;
        if (!surface.surface) {
            const int32_t most = 2 * (FirstRadius + Thickness) + 1;
            surface.surface = std::make_unique<Surface>(most, most);
            drawnRadius = -1;
        }
        if (radius != drawnRadius) {
            DrawRing(*surface.surface, radius);
            drawnRadius = radius;
        }
        const int32_t centre = PlayerViewOffset + TileSize / 2;
        return Overlay{&surface, Rect{0, 0, size, size}, centre - radius - Thickness,
                       centre - radius - Thickness};
    }

private:
    static constexpr uint16_t Key = 0x0841;

    // The squared whole distances n from the centre with |sqrt(n) - radius| <= off, as
    // [low, high]: for whole n the same as comparing with the squares themselves.
    struct Band
    {
        int64_t low, high;
    };
    static Band BandOf(int32_t radius, double off)
    {
        const double low = radius - off, high = radius + off;
        return Band{low <= 0 ? 0 : static_cast<int64_t>(std::ceil(low * low)),
                    static_cast<int64_t>(std::floor(high * high))};
    }
    // The largest whole s with s * s <= n (n >= 0).
    static int64_t FloorSqrt(int64_t n)
    {
        int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
        while (s * s > n)
            --s;
        while ((s + 1) * (s + 1) <= n)
            ++s;
        return s;
    }
    // The ring into the top left (2 (radius + Thickness) + 1)-pixel square of `s`, the rest
    // of that square the colour key: a pixel at distance d lies on the bright line where
    // |d - radius| <= 1.5 and on the dark band where |d - radius| <= Thickness. Each row
    // visits only the two runs of the band (the cue is drawn anew in every frame of its
    // 1.5 s).
    static void DrawRing(Surface& s, int32_t radius)
    {
        const int32_t c = radius + Thickness;
        const int32_t size = 2 * c + 1;
        const Band line = BandOf(radius, 1.5), band = BandOf(radius, Thickness);
        for (int32_t y = 0; y < size; ++y) {
            uint16_t* row = s.Row(y);
            std::fill(row, row + size, Key);
            const int64_t dy2 = int64_t(y - c) * (y - c);
            if (dy2 > band.high)
                continue;
            const int64_t outer = FloorSqrt(band.high - dy2);
            const int64_t inner = band.low > dy2 ? FloorSqrt(band.low - dy2 - 1) + 1 : 0;
            for (int64_t dx = inner; dx <= outer; ++dx) {
                const int64_t n = dx * dx + dy2;
                const uint16_t colour =
                    n >= line.low && n <= line.high ? Rgb565(240, 255, 240) : Rgb565(20, 24, 60);
                row[c + dx] = colour;
                row[c - dx] = colour;
            }
        }
        s.SetColorKeyFromTopLeft();
    }
    BitmapSurface surface;
    int32_t drawnRadius = -1;
    bool wasPlaying = false;
    bool running = false;
    uint32_t startedAt = 0;
};

StartCue startCue;

std::vector<Overlay> CurrentOverlays()
{
    std::vector<Overlay> list;
    list.push_back(
        Overlay{tileSheet.surface, PlayerPicture(player), PlayerViewOffset, PlayerViewOffset});
    if (ghostPack) {
        for (int32_t i = ghostPack->count - 1; i >= 0; --i) {
            const Ghost& g = *ghostPack->ghosts[i];
            Overlay o{tileSheet.surface, CellSource(tileAnimator.Resolve(g.cell)), 0, 0};
            g.ViewPosition(o.x, o.y);
            list.push_back(o);
        }
    }
    if (const int32_t radius = startCue.Radius(ClockMs()))
        list.push_back(startCue.Picture(radius));
    // Over a doubled view the sign is drawn after the doubling.
    if (gameState == StateGameOver && !ViewDoubled())
        list.push_back(Overlay{gameOverImage.surface, gameOverImage.source, 0, 150});
    return list;
}

std::vector<Rect> CurrentDots()
{
    std::vector<Rect> dots;
    if (!ghostPack)
        return dots;
    for (int32_t i = ghostPack->count - 1; i >= 0; --i) {
        int32_t x = 0, y = 0;
        dots.push_back(ghostPack->ghosts[i]->RadarDotAt(x, y) ? Rect{x, y, x + 2, y + 2} : Rect{});
    }
    return dots;
}

// The dots are written straight into the buffer, as the ghosts draw them, without damage.
void DrawDots()
{
    for (int32_t i = ghostPack->count - 1; i >= 0; --i) {
        const Ghost& g = *ghostPack->ghosts[i];
        int32_t x = 0, y = 0;
        if (g.RadarDotAt(x, y))
            g.backBuffer->Copy(x, y, g.sheetSurface->surface.get(), RadarDot, Keying::Opaque);
    }
}

void DrawScore()
{
    DrawTextCentred(glyphs, screen, ScoreBox, std::to_string(player.Score()), Spacing);
}

void DrawPlayerName()
{
    DrawTextCentred(glyphs, screen, NameBox, playerName, Spacing);
}

// With a pad the name field also shows the letter being picked.
std::string EnteredName()
{
    return keyboard.padConnected ? namePicker.Shown(playerName) : playerName;
}

// The name sits in a recessed field with a cursor after it, so that the name offered
// from the last game reads as one to edit, not as a label.
constexpr Rect NameField{230, 395, 570, 426};

void FillBox(const Rect& r, uint16_t colour)
{
    Surface& s = *screen.backBuffer;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = r.left; x < r.right; ++x)
            row[x] = colour;
    }
    screen.damage.Add(r);
}

void DrawEnteredName()
{
    if (!screen.backBuffer)
        return;
    // Light from the top left: the field's upper and left walls lie in shadow.
    FillBox(NameField, Rgb565(200, 70, 50));
    FillBox(Rect{NameField.left, NameField.top, NameField.right - 1, NameField.bottom - 1},
            Rgb565(16, 2, 2));
    FillBox(Rect{NameField.left + 2, NameField.top + 2, NameField.right - 1, NameField.bottom - 1},
            Rgb565(52, 10, 8));
    const std::string name = EnteredName();
    const Rect line{0, 400, 800, 420};
    DrawTextCentred(glyphs, screen, line, name, Spacing);
    const int32_t width = TextWidth(glyphs, name, Spacing);
    const int32_t left = std::max(line.left, line.left + (line.right - line.left - width) / 2);
    const int32_t cursor = std::min(left + width + 1, NameField.right - 4);
    FillBox(Rect{cursor + 1, NameField.top + 5, cursor + 4, NameField.bottom - 4},
            Rgb565(40, 8, 4));
    FillBox(Rect{cursor, NameField.top + 4, cursor + 3, NameField.bottom - 5},
            Rgb565(250, 210, 70));
}

// Between the score and the name on the sidebar: "Paused" while the game is in the
// background, or the screenshot's notice.
std::string SidebarNotice()
{
    if (gameState == StatePlaying && !appActive)
        return Text("Paused");
    return ScreenshotNotice();
}

void DrawSidebarNotice()
{
    const std::string text = SidebarNotice();
    const UiSize size =
        UiTextWidth(uiFonts, UiSize::Full, text) <= 190 ? UiSize::Full : UiSize::Small;
    DrawUiText(uiFonts, size, screen, SidebarNoticeBox, text);
}

// Above the game-over banner, on a dark band across the view (the world board's band
// lies below it).
constexpr Rect RankBand{0, 114, MapViewSize, 144};

void DrawRankLine()
{
    if (!screen.backBuffer)
        return;
    screen.DrawLayer(); // the band is filled straight into the back buffer
    FillBox(RankBand, Rgb565(24, 4, 4));
    FillBox(Rect{RankBand.left, RankBand.bottom - 2, RankBand.right, RankBand.bottom},
            Rgb565(150, 36, 20));
    DrawUiText(uiFonts, UiSize::Full, screen, RankLineBox, RankLine());
}

// Between the title and the list, on both screens of the backdrop.
constexpr Rect PromptLine{0, 164, 800, 186};

std::string BackdropPrompt()
{
    return gameState == StateEnterName ? NamePrompt(Prompting()) : ListPrompt(Prompting());
}

void DrawBackdropPrompt()
{
    DrawUiText(uiFonts, UiSize::Small, screen, PromptLine, BackdropPrompt());
}

void DrawNameHint()
{
    DrawUiText(uiFonts, UiSize::Small, screen, NameHintBox, NameHint(Prompting()));
}

// The sidebar's prompt for the state, on one line or, when it is too wide, on two.
std::string SidebarPrompt()
{
    return gameState == StateGameOver ? GameOverPrompt(Prompting()) : PlayPrompt(Prompting());
}

void DrawSidebarPrompt()
{
    constexpr int32_t Room = 190;
    const std::string text = SidebarPrompt();
    std::string first = text, second;
    if (UiTextWidth(uiFonts, UiSize::Small, text) > Room) {
        // At the middle dot if there is one, else at the last space that fits.
        const std::string dot = "\xC2\xB7";
        const size_t at = text.find(" " + dot + " ");
        if (at != std::string::npos) {
            first = text.substr(0, at);
            second = text.substr(at + 4);
        } else {
            size_t cut = std::string::npos;
            for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
                if (UiTextWidth(uiFonts, UiSize::Small, text.substr(0, i)) <= Room)
                    cut = i;
            if (cut != std::string::npos) {
                first = text.substr(0, cut);
                second = text.substr(cut + 1);
            }
        }
    }
    DrawUiText(uiFonts, UiSize::Small, screen, SidebarFirstLineBox, first);
    DrawUiText(uiFonts, UiSize::Small, screen, SidebarSecondLineBox, second);
}

// A text drawn over `background`, redrawn where it was and where it is when it changed.
void RedrawText(bool whole, const std::string& now, ShownText& before, const Sprite& background,
                int32_t bx, void (*draw)())
{
    if (!whole && now == before.text)
        return;
    if (!whole)
        Restore(background, bx, 0, before.glyphs);
    before.glyphs = Recorded(draw);
    before.text = now;
}

// A window that moves the view's pixels itself needs only what differs from the last
// frame's view moved: what the view drew anew, and the pictures over it where they were
// (moved with the view) and where they are.
void DamageOfScrolledView(const MapViewChange& view, const std::vector<Overlay>& overlays,
                          size_t mark)
{
    screen.damage.Truncate(mark);
    for (const Rect& r : view.redrawn)
        screen.damage.Add(r);
    for (const Overlay& o : shown.overlays) {
        const Rect b = o.Box();
        screen.damage.Add(Intersection(
            Rect{b.left - view.dx, b.top - view.dy, b.right - view.dx, b.bottom - view.dy},
            ViewRect));
    }
    for (const Overlay& o : overlays)
        screen.damage.Add(o.Box());
    screen.ScrollArea(ViewRect, view.dx, view.dy);
}

void DrawPlayScreen(bool whole)
{
    MapViewChange view;
    const size_t mark = screen.damage.Size();
    mapView.Update(world, screen, tileSheet, backdropImage, tileAnimator, view);
    std::vector<Overlay> overlays = CurrentOverlays();
    if (whole || view.whole || overlays.size() != shown.overlays.size()) {
        if (!view.whole)
            mapView.Restore(screen, backdropImage, ViewRect);
        for (const Overlay& o : overlays)
            o.Draw(screen, ViewRect);
        if (!whole && view.scrolled && overlays.size() == shown.overlays.size() &&
            screen.TakesScrolls() && !ViewDoubled())
            DamageOfScrolledView(view, overlays, mark);
    } else {
        // The view stood still. Where a picture over it moved or changed, the tiles are
        // put back; then every picture is drawn again in its order. Where nothing was put
        // back that repeats exactly what is there, so only the boxes that changed are
        // damage: the tiles the view redrew and the pictures' old and new boxes.
        std::vector<Rect> changed = view.redrawn;
        for (size_t i = 0; i < overlays.size(); ++i) {
            if (overlays[i] == shown.overlays[i])
                continue;
            const Rect before = shown.overlays[i].Box();
            mapView.Restore(screen, backdropImage, before);
            changed.push_back(before);
            changed.push_back(overlays[i].Box());
        }
        if (!changed.empty()) {
            const size_t mark = screen.damage.Size();
            for (const Overlay& o : overlays)
                o.Draw(screen, ViewRect);
            screen.damage.Truncate(mark);
            for (const Rect& r : changed)
                screen.damage.Add(r);
        }
    }
    shown.overlays = std::move(overlays);

    std::vector<Rect> dots = CurrentDots();
    if (whole) {
        sidebarImage.Draw(screen, SidebarX, 0, Keying::Opaque);
        if (ghostPack)
            DrawDots();
    } else if (!SameRects(dots, shown.dots)) {
        // Only the dots that moved are taken away and drawn anew; every dot is drawn
        // again in its order, so that where dots overlap the right one stays on top.
        std::vector<Rect> moved;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (SameRect(dots[i], shown.dots[i]))
                continue;
            moved.push_back(shown.dots[i]);
            moved.push_back(dots[i]);
        }
        Restore(sidebarImage, SidebarX, 0, moved);
        DrawDots();
        for (const Rect& r : moved)
            screen.damage.Add(r);
    }
    shown.dots = std::move(dots);

    RedrawText(whole, std::to_string(player.Score()), shown.score, sidebarImage, SidebarX,
               DrawScore);
    RedrawText(whole, playerName, shown.name, sidebarImage, SidebarX, DrawPlayerName);
    RedrawText(whole, SidebarPrompt(), shown.sidebarPrompt, sidebarImage, SidebarX,
               DrawSidebarPrompt);
    RedrawText(whole, SidebarNotice(), shown.sidebarNotice, sidebarImage, SidebarX,
               DrawSidebarNotice);
}

// Between the "Highscore" title and the list's panel, clear of the scrolling list.
// A cell of the tile sheet drawn `scale` times its size, with its colour key, so the help
// page shows the game's own figures large enough to read.
void DrawCellScaled(int32_t cell, int32_t x, int32_t y, int32_t scale)
{
    if (!screen.backBuffer || tileSheet.surface == nullptr || !tileSheet.surface->surface)
        return;
    const Surface& sheet = *tileSheet.surface->surface;
    const Rect source = CellSource(cell);
    const uint32_t key = sheet.ColorKey();
    Surface& back = *screen.backBuffer;
    for (int32_t sy = source.top; sy < source.bottom; ++sy)
        for (int32_t sx = source.left; sx < source.right; ++sx) {
            const uint16_t v = sheet.PixelAt(sx, sy);
            if (v == key)
                continue;
            const int32_t ox = x + (sx - source.left) * scale, oy = y + (sy - source.top) * scale;
            for (int32_t dy = 0; dy < scale; ++dy)
                for (int32_t dx = 0; dx < scale; ++dx)
                    back.Row(oy + dy)[ox + dx] = v;
        }
    screen.damage.Add(Rect{x, y, x + TileSize * scale, y + TileSize * scale});
}

// The help page: the three figures of the game from its own art and what each does, then
// the keys and the pad's buttons. Drawn over the backdrop, in the list's panel.
void DrawHelpPage()
{
    screen.DrawLayer();
    backdropImage.Draw(screen, 0, 0, Keying::Opaque);
    DrawUiText(uiFonts, UiSize::Full, screen, HelpTitleBox, Text("How to play"));
    constexpr int32_t Scale = 3, Left = 150, TextLeft = 200;
    const struct
    {
        int32_t cell;
        const char* text;
    } figures[] = {
        {0, TextMark("You: eat the pellets")},
        {Ghost::FirstFaceCell, TextMark("Ghost: it catches you")},
        {600, TextMark("Pellet: one point")},
    };
    int32_t y = 292;
    for (const auto& f : figures) {
        DrawCellScaled(f.cell, Left, y, Scale);
        DrawUiTextAt(uiFonts, UiSize::Full, screen, TextLeft, y + 3, Text(f.text));
        y += 38;
    }
    y = 404;
    for (const std::string& line : HelpKeyLines(Prompting())) {
        DrawUiTextAt(uiFonts, UiSize::Small, screen, Left, y, line);
        y += 17;
    }
    DrawUiText(uiFonts, UiSize::Small, screen, HelpFootBox, Text("Press any key to go back"));
}

// On the list, bottom left: how to open the help page.
std::string HelpHint()
{
    return Prompting().pad ? Text("F1 or Y: help") : Text("F1: help");
}

void DrawHelpHint()
{
    DrawUiText(uiFonts, UiSize::Small, screen, HelpHintBox, HelpHint());
}

// What the list says for a few seconds: that a save failed, or that F12 took a picture.
std::string ListNotice()
{
    const std::string save = SaveNotice();
    return save.empty() ? ScreenshotNotice() : save;
}

void DrawSaveNotice()
{
    DrawUiText(uiFonts, UiSize::Full, screen, SaveNoticeBox, ListNotice());
}

// Under the list's panel, when the level could not be read.
std::string LevelNotice()
{
    return world.openMap ? Text("The level could not be read: playing the open map") : "";
}

void DrawLevelNotice()
{
    DrawUiText(uiFonts, UiSize::Small, screen, LevelNoticeBox, LevelNotice());
}

// The local table, or the world list Tab chose.
void DrawShownList(const BoardSession* board)
{
    if (board == nullptr || board->View() == ListView::Local)
        DrawHighscoreList(screen, glyphs, world, enteredPlace);
    else
        DrawWorldList(screen, glyphs, board->ShownList(), world.scrollOffset, board->PlayerName(),
                      board->Client().OwnRuns());
}

void DrawListLabel()
{
    const BoardSession* board = BoardShown();
    if (board != nullptr)
        DrawUiText(uiFonts, UiSize::Small, screen, BoardListLabel,
                   board->ListLabel(Prompting().pad));
}

void DrawMazeLine()
{
    const BoardSession* board = BoardShown();
    if (board != nullptr)
        DrawUiText(uiFonts, UiSize::Small, screen, BoardMazeLine, board->MazeLine());
}

void DrawListScreen(bool whole)
{
    if (whole)
        backdropImage.Draw(screen, 0, 0, Keying::Opaque);
    RedrawText(whole, ListNotice(), shown.notice, backdropImage, 0, DrawSaveNotice);
    RedrawText(whole, LevelNotice(), shown.levelNotice, backdropImage, 0, DrawLevelNotice);
    RedrawText(whole, HelpHint(), shown.helpHint, backdropImage, 0, DrawHelpHint);
    RedrawText(whole, BackdropPrompt(), shown.prompt, backdropImage, 0, DrawBackdropPrompt);
    const BoardSession* board = BoardShown();
    RedrawText(whole, board != nullptr ? board->ListLabel(Prompting().pad) : "", shown.listLabel,
               backdropImage, 0, DrawListLabel);
    RedrawText(whole, board != nullptr ? board->MazeLine() : "", shown.mazeLine, backdropImage, 0,
               DrawMazeLine);
    const int32_t view = board != nullptr ? static_cast<int32_t>(board->View()) : 0;
    const uint64_t changes = board != nullptr ? board->ListChanges() : 0;
    if (!whole && world.scrollOffset == shown.scrollOffset && view == shown.listView &&
        changes == shown.listChanges)
        return;
    if (!whole)
        Restore(backdropImage, 0, 0, shown.listGlyphs);
    shown.listGlyphs = Recorded([board] { DrawShownList(board); });
    shown.scrollOffset = world.scrollOffset;
    shown.listView = view;
    shown.listChanges = changes;
}

void DrawNameScreen(bool whole)
{
    if (whole) {
        backdropImage.Draw(screen, 0, 0, Keying::Opaque);
        DrawTextCentred(glyphs, screen, EnterNameBox, Text("Enter Name"), Spacing);
    }
    RedrawText(whole, BackdropPrompt(), shown.prompt, backdropImage, 0, DrawBackdropPrompt);
    RedrawText(whole, NameHint(Prompting()), shown.hint, backdropImage, 0, DrawNameHint);
    RedrawText(whole, EnteredName(), shown.name, backdropImage, 0, DrawEnteredName);
    RedrawText(whole, ListNotice(), shown.notice, backdropImage, 0, DrawSaveNotice);
}

// The menu, or the settings screen opened from it, over the frame.
void DrawOpenMenu()
{
    if (menuOpen && settingsScreen.open)
        DrawSettingsScreen(screen, uiFonts, settingsScreen, ShownSettings());
    else if (menuOpen)
        DrawMenuOverlay(screen, glyphs, menuChoice, menuPointed);
}

// The frame drawn from nothing in the game's drawing order, changing no state: what the
// damage check compares the window with.
void DrawWholeFrame()
{
    switch (helpOpen ? -1 : gameState) {
    case -1:
        DrawHelpPage();
        break;
    case StateHighscores:
        backdropImage.Draw(screen, 0, 0, Keying::Opaque);
        DrawShownList(BoardShown());
        DrawListLabel();
        DrawMazeLine();
        DrawSaveNotice();
        DrawLevelNotice();
        DrawHelpHint();
        DrawBackdropPrompt();
        break;
    case StateEnterName:
        backdropImage.Draw(screen, 0, 0, Keying::Opaque);
        DrawTextCentred(glyphs, screen, EnterNameBox, Text("Enter Name"), Spacing);
        DrawBackdropPrompt();
        DrawNameHint();
        DrawEnteredName();
        DrawSaveNotice();
        break;
    case StatePlaying:
    case StateGameOver:
        DrawWholeMapView(world, screen, tileSheet, tileAnimator);
        DrawPlayer(screen, tileSheet, player);
        sidebarImage.Draw(screen, SidebarX, 0, Keying::Opaque);
        if (ghostPack)
            ghostPack->Draw(screen, tileSheet, tileAnimator);
        if (const int32_t radius = startCue.Radius(ClockMs()))
            startCue.Picture(radius).Draw(screen, ViewRect);
        DrawScore();
        DrawPlayerName();
        DrawSidebarPrompt();
        DrawSidebarNotice();
        if (ViewDoubled())
            DoubleTheView(shown.scratch, screen.damage.Size());
        else if (gameState == StateGameOver)
            gameOverImage.Draw(screen, 0, 150, Keying::SkipColorKey);
        if (gameState == StateGameOver)
            DrawBoardBand(screen, glyphs, BoardLineShown());
        if (gameState == StateGameOver)
            DrawRankLine();
        break;
    default:
        break;
    }
    DrawOpenMenu();
}

bool PicturesChanged()
{
    const BitmapSurface* now[4] = {backdropImage.surface, sidebarImage.surface, tileSheet.surface,
                                   gameOverImage.surface};
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        changed = changed || now[i] != shown.pictures[i];
        shown.pictures[i] = now[i];
    }
    return changed;
}

} // namespace

void RenderFrame()
{
    static const bool checkDamage = DamageCheck::Wanted();
    static DamageCheck damageCheck;

    const bool pictures = PicturesChanged();
    startCue.Follow(gameState, appActive, ClockMs());
    // The frame before showed the view doubled: its drawing as it was goes back first.
    if (shown.doubled && screen.backBuffer && shown.undoubled) {
        screen.DrawLayer();
        RestoreUndoubled(*screen.backBuffer, *shown.undoubled);
    }
    const bool doubled = ViewDoubled();
    const bool whole = screen.NeedsWholeFrame() || pictures || gameState != shown.state ||
                       menuOpen != shown.menu || helpOpen != shown.help ||
                       ghostPack.get() != shown.pack || doubled != shown.doubled ||
                       settingsScreen.open != shown.settings;
    shown.doubled = doubled;
    shown.settings = settingsScreen.open;
    shown.state = gameState;
    shown.menu = menuOpen;
    shown.help = helpOpen;
    shown.pack = ghostPack.get();
    if (whole)
        screen.damage.AddAll();
    switch (helpOpen ? -1 : gameState) {
    case -1:
        if (whole)
            DrawHelpPage(); // still: drawn once
        break;
    case StateHighscores:
        DrawListScreen(whole);
        break;
    case StateEnterName:
        DrawNameScreen(whole);
        break;
    case StatePlaying:
    case StateGameOver: {
        const size_t mark = screen.damage.Size();
        DrawPlayScreen(whole);
        if (doubled) {
            screen.DrawLayer(); // the doubling reads the back buffer
            DoubleTheView(shown.undoubled, mark);
        }
        // Opaque over the view: drawn again when it changed or anything was drawn this
        // frame (which may lie under it), so a still game-over picture stays still.
        const std::string line = gameState == StateGameOver ? BoardLineShown() : "";
        // Over a doubled view it goes again every frame: the doubling drew the view anew.
        if (!line.empty() &&
            (whole || doubled || line != shown.boardLine || screen.damage.Size() != mark))
            DrawBoardBand(screen, glyphs, line);
        shown.boardLine = line;
        // Over the view, which a window may be handed as a layer of its own: drawn again
        // whenever anything was drawn this frame (it may lie under it) or its words
        // changed, so that a still game-over picture sends nothing and lets the loop wait.
        const bool over = gameState == StateGameOver;
        const std::string rank = over ? RankLine() : "";
        if (over && (whole || rank != shown.rankLine || screen.damage.Size() != mark))
            DrawRankLine();
        shown.rankLine = rank;
        break;
    }
    default:
        break;
    }
    // Drawn every frame while open, over whatever changed beneath it.
    DrawOpenMenu();
    if (checkDamage)
        damageCheck.Verify(screen, DrawWholeFrame, frameNumber);
    screen.Present();
}
