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
    uint64_t pictureLoads = 0; // Game::pictureLoads when it was drawn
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
};

// What the settings screen shows: the player's settings with the controls in use.
PlayerSettings ShownSettings(Game& game)
{
    PlayerSettings s = game.settings.player.current;
    s.controls = game.settings.controls;
    return s;
}

// The 2x view is a way of showing the map view: the rules, the world and the radar are
// as at 1x.
bool ViewDoubled(Game& game)
{
    return game.settings.player.current.view == View::Double &&
           (game.cycle.gameState == StatePlaying || game.cycle.gameState == StateGameOver);
}

// Doubles the view in the back buffer; the game-over sign goes over it at its own size.
// The damage the 1x drawing gave from `mark` on is doubled with it: what lies in the view's
// middle is damage where it shows now, what lies beside the view stays as it was, and a
// frame whose view drew nothing new sends nothing of it. `keep` gets the view as drawn;
// without it (the whole frame the damage check draws, which nothing builds on) the view
// is doubled where it lies.
void DoubleTheView(Game& game, std::unique_ptr<Surface>* keep, size_t mark)
{
    if (!game.screen.backBuffer)
        return;
    if (keep == nullptr) {
        DoubleMapViewInPlace(*game.screen.backBuffer);
    } else {
        if (!*keep)
            *keep = std::make_unique<Surface>(MapViewSize, MapViewSize);
        DoubleMapView(*game.screen.backBuffer, **keep);
    }
    const std::vector<Rect> drawn(game.screen.damage.Rects().begin() +
                                      static_cast<std::ptrdiff_t>(mark),
                                  game.screen.damage.Rects().end());
    game.screen.damage.Truncate(mark);
    constexpr int32_t From = (MapViewSize - DoubledViewSize) / 2;
    for (const Rect& r : drawn) {
        game.screen.damage.Add(Intersection(r, Rect{MapViewSize, 0, r.right, r.bottom}));
        game.screen.damage.Add(Intersection(r, Rect{0, MapViewSize, r.right, r.bottom}));
        const Rect middle =
            Intersection(r, Rect{From, From, From + DoubledViewSize, From + DoubledViewSize});
        if (!IsEmpty(middle))
            game.screen.damage.Add(Rect{(middle.left - From) * 2, (middle.top - From) * 2,
                                        (middle.right - From) * 2, (middle.bottom - From) * 2});
    }
    if (game.cycle.gameState == StateGameOver)
        game.gameOverImage.Draw(game.screen, 0, 150, Keying::SkipColorKey);
}

// The damage `draw` adds: the rectangles of what it drew.
template <typename Draw> std::vector<Rect> Recorded(Game& game, Draw draw)
{
    const size_t first = game.screen.damage.Size();
    draw();
    const std::vector<Rect>& all = game.screen.damage.Rects();
    return std::vector<Rect>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

// Puts back the picture `background` (drawn at bx, by) over each rectangle.
void Restore(Game& game, const Sprite& background, int32_t bx, int32_t by,
             const std::vector<Rect>& rects)
{
    for (const Rect& r : rects) {
        if (IsEmpty(r))
            continue;
        game.screen.BlitToBack(r.left, r.top, background.surface,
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
        frameRadius = 0;
        if (running) {
            const double t = double(ElapsedUnsigned(now, startedAt)) / ShownMs;
            const double left = 1 - std::min(t, 1.0);
            frameRadius =
                LastRadius + static_cast<int32_t>((FirstRadius - LastRadius) * left * left);
        }
    }
    // The ring's radius in this frame, as Follow found it at the frame's start; 0 while no
    // cue shows. One radius a frame: a frame drawn twice (the damage check draws it again
    // from nothing) shows the same ring both times, however far the clock moved on.
    int32_t Radius() const { return frameRadius; }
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
    int32_t frameRadius = 0;
};

} // namespace

// What the frames drawn so far showed, and the damage check's own.
struct FrameMemory
{
    ShownFrame shown;
    StartCue startCue;
    bool skipped = false; // the last frame was left undrawn
    const bool checkDamage = DamageCheck::Wanted();
    DamageCheck damageCheck;
};

// Here, where the drawing's memory is a complete type.
Game::Game() = default;
Game::~Game() = default;

namespace {

std::vector<Overlay> CurrentOverlays(Game& game)
{
    std::vector<Overlay> list;
    list.push_back(Overlay{game.tileSheet.surface, PlayerPicture(game.cycle.player),
                           PlayerViewOffset, PlayerViewOffset});
    if (game.cycle.ghostPack) {
        for (int32_t i = game.cycle.ghostPack->count - 1; i >= 0; --i) {
            const Ghost& g = *game.cycle.ghostPack->ghosts[i];
            Overlay o{game.tileSheet.surface, SheetCell(game.tileAnimator.Resolve(g.cell)), 0, 0};
            GhostViewPosition(game.cycle.world, g, o.x, o.y);
            list.push_back(o);
        }
    }
    if (const int32_t radius = game.drawn->startCue.Radius())
        list.push_back(game.drawn->startCue.Picture(radius));
    // Over a doubled view the sign is drawn after the doubling.
    if (game.cycle.gameState == StateGameOver && !ViewDoubled(game))
        list.push_back(Overlay{game.gameOverImage.surface, game.gameOverImage.source, 0, 150});
    return list;
}

std::vector<Rect> CurrentDots(Game& game)
{
    std::vector<Rect> dots;
    if (!game.cycle.ghostPack)
        return dots;
    for (int32_t i = game.cycle.ghostPack->count - 1; i >= 0; --i) {
        int32_t x = 0, y = 0;
        dots.push_back(GhostRadarDotAt(game.cycle.world, *game.cycle.ghostPack->ghosts[i],
                                       game.screen, game.tileSheet, x, y)
                           ? Rect{x, y, x + 2, y + 2}
                           : Rect{});
    }
    return dots;
}

// The dots are written straight into the buffer, as the ghosts draw them, without damage.
void DrawDots(Game& game)
{
    DrawRadarDots(game.screen, game.tileSheet, game.cycle.world, *game.cycle.ghostPack);
}

void DrawScore(Game& game)
{
    DrawTextCentred(game.glyphs, game.screen, ScoreBox, std::to_string(game.cycle.player.Score()),
                    Spacing);
}

void DrawPlayerName(Game& game)
{
    DrawTextCentred(game.glyphs, game.screen, NameBox, game.playerName, Spacing);
}

// With a pad the name field also shows the letter being picked.
std::string EnteredName(Game& game)
{
    return game.keyboard.padConnected ? game.namePicker.Shown(game.playerName) : game.playerName;
}

// The name sits in a recessed field with a cursor after it, so that the name offered
// from the last game reads as one to edit, not as a label.
constexpr Rect NameField{230, 395, 570, 426};

void FillBox(Game& game, const Rect& r, uint16_t colour)
{
    Surface& s = *game.screen.backBuffer;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = r.left; x < r.right; ++x)
            row[x] = colour;
    }
    game.screen.damage.Add(r);
}

void DrawEnteredName(Game& game)
{
    if (!game.screen.backBuffer)
        return;
    // Light from the top left: the field's upper and left walls lie in shadow.
    FillBox(game, NameField, Rgb565(200, 70, 50));
    FillBox(game, Rect{NameField.left, NameField.top, NameField.right - 1, NameField.bottom - 1},
            Rgb565(16, 2, 2));
    FillBox(game,
            Rect{NameField.left + 2, NameField.top + 2, NameField.right - 1, NameField.bottom - 1},
            Rgb565(52, 10, 8));
    const std::string name = EnteredName(game);
    const Rect line{0, 400, 800, 420};
    DrawTextCentred(game.glyphs, game.screen, line, name, Spacing);
    const int32_t width = TextWidth(game.glyphs, name, Spacing);
    const int32_t left = std::max(line.left, line.left + (line.right - line.left - width) / 2);
    const int32_t cursor = std::min(left + width + 1, NameField.right - 4);
    FillBox(game, Rect{cursor + 1, NameField.top + 5, cursor + 4, NameField.bottom - 4},
            Rgb565(40, 8, 4));
    FillBox(game, Rect{cursor, NameField.top + 4, cursor + 3, NameField.bottom - 5},
            Rgb565(250, 210, 70));
}

// Between the score and the name on the sidebar: "Paused" while the game is in the
// background, or the screenshot's notice.
std::string SidebarNotice(Game& game)
{
    if (game.cycle.gameState == StatePlaying && !game.appActive)
        return Text("Paused");
    return ScreenshotNotice(game);
}

void DrawSidebarNotice(Game& game)
{
    const std::string text = SidebarNotice(game);
    const UiSize size =
        UiTextWidth(game.uiFonts, UiSize::Full, text) <= 190 ? UiSize::Full : UiSize::Small;
    DrawUiText(game.uiFonts, size, game.screen, SidebarNoticeBox, text);
}

// Above the game-over banner, on a dark band across the view (the world board's band
// lies below it).
constexpr Rect RankBand{0, 114, MapViewSize, 144};

void DrawRankLine(Game& game)
{
    if (!game.screen.backBuffer)
        return;
    game.screen.DrawLayer(); // the band is filled straight into the back buffer
    FillBox(game, RankBand, Rgb565(24, 4, 4));
    FillBox(game, Rect{RankBand.left, RankBand.bottom - 2, RankBand.right, RankBand.bottom},
            Rgb565(150, 36, 20));
    DrawUiText(game.uiFonts, UiSize::Full, game.screen, RankLineBox, RankLine(game));
}

// Between the title and the list, on both screens of the backdrop.
constexpr Rect PromptLine{0, 164, 800, 186};

std::string BackdropPrompt(Game& game)
{
    return game.cycle.gameState == StateEnterName ? NamePrompt(Prompting(game))
                                                  : ListPrompt(Prompting(game));
}

void DrawBackdropPrompt(Game& game)
{
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, PromptLine, BackdropPrompt(game));
}

void DrawNameHint(Game& game)
{
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, NameHintBox, NameHint(Prompting(game)));
}

// The sidebar's prompt for the state, on one line or, when it is too wide, on two.
std::string SidebarPrompt(Game& game)
{
    return game.cycle.gameState == StateGameOver ? GameOverPrompt(Prompting(game))
                                                 : PlayPrompt(Prompting(game));
}

void DrawSidebarPrompt(Game& game)
{
    constexpr int32_t Room = 190;
    const std::string text = SidebarPrompt(game);
    std::string first = text, second;
    if (UiTextWidth(game.uiFonts, UiSize::Small, text) > Room) {
        // At the middle dot if there is one, else at the last space that fits.
        const std::string dot = "\xC2\xB7";
        const size_t at = text.find(" " + dot + " ");
        if (at != std::string::npos) {
            first = text.substr(0, at);
            second = text.substr(at + 4);
        } else {
            size_t cut = std::string::npos;
            for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
                if (UiTextWidth(game.uiFonts, UiSize::Small, text.substr(0, i)) <= Room)
                    cut = i;
            if (cut != std::string::npos) {
                first = text.substr(0, cut);
                second = text.substr(cut + 1);
            }
        }
    }
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, SidebarFirstLineBox, first);
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, SidebarSecondLineBox, second);
}

// A text drawn over `background`, redrawn where it was and where it is when it changed.
void RedrawText(Game& game, bool whole, const std::string& now, ShownText& before,
                const Sprite& background, int32_t bx, void (*draw)(Game&))
{
    if (!whole && now == before.text)
        return;
    if (!whole)
        Restore(game, background, bx, 0, before.glyphs);
    before.glyphs = Recorded(game, [&game, draw] { draw(game); });
    before.text = now;
}

// A window that moves the view's pixels itself needs only what differs from the last
// frame's view moved: what the view drew anew, and the pictures over it where they were
// (moved with the view) and where they are.
void DamageOfScrolledView(Game& game, const MapViewChange& view,
                          const std::vector<Overlay>& overlays, size_t mark)
{
    game.screen.damage.Truncate(mark);
    for (const Rect& r : view.redrawn)
        game.screen.damage.Add(r);
    for (const Overlay& o : game.drawn->shown.overlays) {
        const Rect b = o.Box();
        game.screen.damage.Add(Intersection(
            Rect{b.left - view.dx, b.top - view.dy, b.right - view.dx, b.bottom - view.dy},
            ViewRect));
    }
    for (const Overlay& o : overlays)
        game.screen.damage.Add(o.Box());
    game.screen.ScrollArea(ViewRect, view.dx, view.dy);
}

void DrawPlayScreen(Game& game, bool whole)
{
    MapViewChange view;
    const size_t mark = game.screen.damage.Size();
    game.mapView.Update(game.cycle.world, game.screen, game.tileSheet, game.backdropImage,
                        game.tileAnimator, view);
    std::vector<Overlay> overlays = CurrentOverlays(game);
    if (whole || view.whole || overlays.size() != game.drawn->shown.overlays.size()) {
        if (!view.whole)
            game.mapView.Restore(game.screen, game.backdropImage, ViewRect);
        for (const Overlay& o : overlays)
            o.Draw(game.screen, ViewRect);
        if (!whole && view.scrolled && overlays.size() == game.drawn->shown.overlays.size() &&
            game.screen.TakesScrolls() && !ViewDoubled(game))
            DamageOfScrolledView(game, view, overlays, mark);
    } else {
        // The view stood still. Where a picture over it moved or changed, the tiles are
        // put back; then every picture is drawn again in its order. Where nothing was put
        // back that repeats exactly what is there, so only the boxes that changed are
        // damage: the tiles the view redrew and the pictures' old and new boxes.
        std::vector<Rect> changed = view.redrawn;
        for (size_t i = 0; i < overlays.size(); ++i) {
            if (overlays[i] == game.drawn->shown.overlays[i])
                continue;
            const Rect before = game.drawn->shown.overlays[i].Box();
            game.mapView.Restore(game.screen, game.backdropImage, before);
            changed.push_back(before);
            changed.push_back(overlays[i].Box());
        }
        if (!changed.empty()) {
            const size_t mark = game.screen.damage.Size();
            for (const Overlay& o : overlays)
                o.Draw(game.screen, ViewRect);
            game.screen.damage.Truncate(mark);
            for (const Rect& r : changed)
                game.screen.damage.Add(r);
        }
    }
    game.drawn->shown.overlays = std::move(overlays);

    std::vector<Rect> dots = CurrentDots(game);
    if (whole) {
        game.sidebarImage.Draw(game.screen, SidebarX, 0, Keying::Opaque);
        if (game.cycle.ghostPack)
            DrawDots(game);
    } else if (!SameRects(dots, game.drawn->shown.dots)) {
        // Only the dots that moved are taken away and drawn anew; every dot is drawn
        // again in its order, so that where dots overlap the right one stays on top.
        std::vector<Rect> moved;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (SameRect(dots[i], game.drawn->shown.dots[i]))
                continue;
            moved.push_back(game.drawn->shown.dots[i]);
            moved.push_back(dots[i]);
        }
        Restore(game, game.sidebarImage, SidebarX, 0, moved);
        DrawDots(game);
        for (const Rect& r : moved)
            game.screen.damage.Add(r);
    }
    game.drawn->shown.dots = std::move(dots);

    RedrawText(game, whole, std::to_string(game.cycle.player.Score()), game.drawn->shown.score,
               game.sidebarImage, SidebarX, DrawScore);
    RedrawText(game, whole, game.playerName, game.drawn->shown.name, game.sidebarImage, SidebarX,
               DrawPlayerName);
    RedrawText(game, whole, SidebarPrompt(game), game.drawn->shown.sidebarPrompt, game.sidebarImage,
               SidebarX, DrawSidebarPrompt);
    RedrawText(game, whole, SidebarNotice(game), game.drawn->shown.sidebarNotice, game.sidebarImage,
               SidebarX, DrawSidebarNotice);
}

// Between the "Highscore" title and the list's panel, clear of the scrolling list.
// A cell of the tile sheet drawn `scale` times its size, with its colour key, so the help
// page shows the game's own figures large enough to read.
void DrawCellScaled(Game& game, int32_t cell, int32_t x, int32_t y, int32_t scale)
{
    if (!game.screen.backBuffer || game.tileSheet.surface == nullptr ||
        !game.tileSheet.surface->surface)
        return;
    const Surface& sheet = *game.tileSheet.surface->surface;
    const Rect source = SheetCell(cell);
    const uint32_t key = sheet.ColorKey();
    Surface& back = *game.screen.backBuffer;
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
    game.screen.damage.Add(Rect{x, y, x + TileSize * scale, y + TileSize * scale});
}

// The help page: the three figures of the game from its own art and what each does, then
// the keys and the pad's buttons. Drawn over the backdrop, in the list's panel.
void DrawHelpPage(Game& game)
{
    game.screen.DrawLayer();
    game.backdropImage.Draw(game.screen, 0, 0, Keying::Opaque);
    DrawUiText(game.uiFonts, UiSize::Full, game.screen, HelpTitleBox, Text("How to play"));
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
        DrawCellScaled(game, f.cell, Left, y, Scale);
        DrawUiTextAt(game.uiFonts, UiSize::Full, game.screen, TextLeft, y + 3, Text(f.text));
        y += 38;
    }
    y = 404;
    for (const std::string& line : HelpKeyLines(Prompting(game))) {
        DrawUiTextAt(game.uiFonts, UiSize::Small, game.screen, Left, y, line);
        y += 17;
    }
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, HelpFootBox,
               Text("Press any key to go back"));
}

// On the list, bottom left: how to open the help page.
std::string HelpHint(Game& game)
{
    return Prompting(game).pad ? Text("F1 or Y: help") : Text("F1: help");
}

void DrawHelpHint(Game& game)
{
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, HelpHintBox, HelpHint(game));
}

// What the list says for a few seconds: that a save failed, or that F12 took a picture.
std::string ListNotice(Game& game)
{
    const std::string save = SaveNotice(game);
    return save.empty() ? ScreenshotNotice(game) : save;
}

void DrawSaveNotice(Game& game)
{
    DrawUiText(game.uiFonts, UiSize::Full, game.screen, SaveNoticeBox, ListNotice(game));
}

// Under the list's panel, when the level could not be read.
std::string LevelNotice(Game& game)
{
    return game.cycle.world.openMap ? Text("The level could not be read: playing the open map")
                                    : "";
}

void DrawLevelNotice(Game& game)
{
    DrawUiText(game.uiFonts, UiSize::Small, game.screen, LevelNoticeBox, LevelNotice(game));
}

// The local table, or the world list Tab chose.
void DrawShownList(Game& game, const BoardSession* board)
{
    if (board == nullptr || board->View() == ListView::Local)
        DrawHighscoreList(game.screen, game.glyphs, game.cycle.world, game.enteredPlace);
    else
        DrawWorldList(game.screen, game.glyphs, board->ShownList(), game.cycle.world.scrollOffset,
                      board->PlayerName(), board->Client().OwnRuns(), board->Chosen());
}

void DrawListLabel(Game& game)
{
    const BoardSession* board = BoardShown(game);
    if (board != nullptr)
        DrawUiText(game.uiFonts, UiSize::Small, game.screen, BoardListLabel,
                   board->ListLabel(Prompting(game).pad));
}

void DrawMazeLine(Game& game)
{
    const BoardSession* board = BoardShown(game);
    if (board != nullptr)
        DrawUiText(game.uiFonts, UiSize::Small, game.screen, BoardMazeLine, board->MazeLine());
}

void DrawListScreen(Game& game, bool whole)
{
    if (whole)
        game.backdropImage.Draw(game.screen, 0, 0, Keying::Opaque);
    RedrawText(game, whole, ListNotice(game), game.drawn->shown.notice, game.backdropImage, 0,
               DrawSaveNotice);
    RedrawText(game, whole, LevelNotice(game), game.drawn->shown.levelNotice, game.backdropImage, 0,
               DrawLevelNotice);
    RedrawText(game, whole, HelpHint(game), game.drawn->shown.helpHint, game.backdropImage, 0,
               DrawHelpHint);
    RedrawText(game, whole, BackdropPrompt(game), game.drawn->shown.prompt, game.backdropImage, 0,
               DrawBackdropPrompt);
    const BoardSession* board = BoardShown(game);
    RedrawText(game, whole, board != nullptr ? board->ListLabel(Prompting(game).pad) : "",
               game.drawn->shown.listLabel, game.backdropImage, 0, DrawListLabel);
    RedrawText(game, whole, board != nullptr ? board->MazeLine() : "", game.drawn->shown.mazeLine,
               game.backdropImage, 0, DrawMazeLine);
    const int32_t view = board != nullptr ? static_cast<int32_t>(board->View()) : 0;
    const uint64_t changes = board != nullptr ? board->ListChanges() : 0;
    if (!whole && game.cycle.world.scrollOffset == game.drawn->shown.scrollOffset &&
        view == game.drawn->shown.listView && changes == game.drawn->shown.listChanges)
        return;
    if (!whole)
        Restore(game, game.backdropImage, 0, 0, game.drawn->shown.listGlyphs);
    game.drawn->shown.listGlyphs = Recorded(game, [&game, board] { DrawShownList(game, board); });
    game.drawn->shown.scrollOffset = game.cycle.world.scrollOffset;
    game.drawn->shown.listView = view;
    game.drawn->shown.listChanges = changes;
}

void DrawNameScreen(Game& game, bool whole)
{
    if (whole) {
        game.backdropImage.Draw(game.screen, 0, 0, Keying::Opaque);
        DrawTextCentred(game.glyphs, game.screen, EnterNameBox, Text("Enter Name"), Spacing);
    }
    RedrawText(game, whole, BackdropPrompt(game), game.drawn->shown.prompt, game.backdropImage, 0,
               DrawBackdropPrompt);
    RedrawText(game, whole, NameHint(Prompting(game)), game.drawn->shown.hint, game.backdropImage,
               0, DrawNameHint);
    RedrawText(game, whole, EnteredName(game), game.drawn->shown.name, game.backdropImage, 0,
               DrawEnteredName);
    RedrawText(game, whole, ListNotice(game), game.drawn->shown.notice, game.backdropImage, 0,
               DrawSaveNotice);
}

// The menu, or the settings screen opened from it, over the frame.
void DrawOpenMenu(Game& game)
{
    if (game.menuOpen && game.settingsScreen.open)
        DrawSettingsScreen(game.screen, game.uiFonts, game.settingsScreen, ShownSettings(game));
    else if (game.menuOpen)
        DrawMenuOverlay(game.screen, game.glyphs, game.menuChoice, game.menuPointed);
}

// Whether `sprite`, drawn opaque at (x, y) where `drawn` says the copy was made, wrote
// every pixel of `area`.
bool Painted(bool drawn, const Sprite& sprite, int32_t x, int32_t y, const Rect& area)
{
    return drawn && x <= area.left && y <= area.top &&
           x + (sprite.source.right - sprite.source.left) >= area.right &&
           y + (sprite.source.bottom - sprite.source.top) >= area.bottom;
}

// The frame drawn from nothing in the game's drawing order, changing no state: what the
// damage check compares the window with. True when it wrote every pixel of the back
// buffer with opaque pictures, so that what the buffer held before counts for nothing.
bool DrawWholeFrame(Game& game)
{
    const Rect frame{0, 0, game.screen.backBuffer->Width(), game.screen.backBuffer->Height()};
    bool everyPixel = false;
    switch (game.helpOpen ? -1 : game.cycle.gameState) {
    case -1:
        DrawHelpPage(game);
        break;
    case StateHighscores:
        everyPixel = Painted(game.backdropImage.Draw(game.screen, 0, 0, Keying::Opaque),
                             game.backdropImage, 0, 0, frame);
        DrawShownList(game, BoardShown(game));
        DrawListLabel(game);
        DrawMazeLine(game);
        DrawSaveNotice(game);
        DrawLevelNotice(game);
        DrawHelpHint(game);
        DrawBackdropPrompt(game);
        break;
    case StateEnterName:
        everyPixel = Painted(game.backdropImage.Draw(game.screen, 0, 0, Keying::Opaque),
                             game.backdropImage, 0, 0, frame);
        DrawTextCentred(game.glyphs, game.screen, EnterNameBox, Text("Enter Name"), Spacing);
        DrawBackdropPrompt(game);
        DrawNameHint(game);
        DrawEnteredName(game);
        DrawSaveNotice(game);
        break;
    case StatePlaying:
    case StateGameOver: {
        // The doubling draws the whole view from its middle, over what lies round it.
        const bool view =
            DrawWholeMapView(game.cycle.world, game.screen, game.tileSheet, game.tileAnimator,
                             ViewDoubled(game) ? DoubledViewMiddle : ViewRect);
        DrawPlayer(game.screen, game.tileSheet, game.cycle.player);
        const bool sidebar =
            Painted(game.sidebarImage.Draw(game.screen, SidebarX, 0, Keying::Opaque),
                    game.sidebarImage, SidebarX, 0, Rect{SidebarX, 0, frame.right, frame.bottom});
        everyPixel = view && sidebar && frame.right > SidebarX && frame.bottom <= MapViewSize;
        if (game.cycle.ghostPack)
            DrawGhosts(game.screen, game.tileSheet, game.tileAnimator, game.cycle.world,
                       *game.cycle.ghostPack);
        if (const int32_t radius = game.drawn->startCue.Radius())
            game.drawn->startCue.Picture(radius).Draw(game.screen, ViewRect);
        DrawScore(game);
        DrawPlayerName(game);
        DrawSidebarPrompt(game);
        DrawSidebarNotice(game);
        if (ViewDoubled(game))
            DoubleTheView(game, nullptr, game.screen.damage.Size());
        else if (game.cycle.gameState == StateGameOver)
            game.gameOverImage.Draw(game.screen, 0, 150, Keying::SkipColorKey);
        if (game.cycle.gameState == StateGameOver)
            DrawBoardBand(game.screen, game.glyphs, BoardLineShown(game));
        if (game.cycle.gameState == StateGameOver)
            DrawRankLine(game);
        break;
    }
    default:
        break;
    }
    DrawOpenMenu(game);
    return everyPixel;
}

// Counted, not compared by address: a picture loaded anew may well be given the address
// of the one it replaced.
bool PicturesChanged(Game& game)
{
    const bool changed = game.pictureLoads != game.drawn->shown.pictureLoads;
    game.drawn->shown.pictureLoads = game.pictureLoads;
    return changed;
}

} // namespace

void SkipFrame(Game& game)
{
    if (!game.drawn)
        game.drawn = std::make_unique<FrameMemory>();
    game.drawn->startCue.Follow(game.cycle.gameState, game.appActive, game.clock.Ms());
    game.drawn->skipped = true;
}

bool LastFrameSkipped(const Game& game)
{
    return game.drawn && game.drawn->skipped;
}

void RenderFrame(Game& game)
{
    if (!game.drawn)
        game.drawn = std::make_unique<FrameMemory>();
    LoadDuePictures(game);
    const bool pictures = PicturesChanged(game);
    game.drawn->startCue.Follow(game.cycle.gameState, game.appActive, game.clock.Ms());
    // After frames left undrawn the buffer and the view's cache hold an older picture (the
    // cache patched since): this frame is drawn whole, the view from the world.
    const bool afterSkipped = game.drawn->skipped;
    if (afterSkipped)
        game.mapView.Invalidate();
    game.drawn->skipped = false;
    // The frame before showed the view doubled: its drawing as it was goes back first.
    if (game.drawn->shown.doubled && game.screen.backBuffer && game.drawn->shown.undoubled) {
        game.screen.DrawLayer();
        RestoreUndoubled(*game.screen.backBuffer, *game.drawn->shown.undoubled);
    }
    const bool doubled = ViewDoubled(game);
    const bool whole = afterSkipped || game.screen.NeedsWholeFrame() || pictures ||
                       game.cycle.gameState != game.drawn->shown.state ||
                       game.menuOpen != game.drawn->shown.menu ||
                       game.helpOpen != game.drawn->shown.help ||
                       game.cycle.ghostPack.get() != game.drawn->shown.pack ||
                       doubled != game.drawn->shown.doubled ||
                       game.settingsScreen.open != game.drawn->shown.settings;
    game.drawn->shown.doubled = doubled;
    game.drawn->shown.settings = game.settingsScreen.open;
    game.drawn->shown.state = game.cycle.gameState;
    game.drawn->shown.menu = game.menuOpen;
    game.drawn->shown.help = game.helpOpen;
    game.drawn->shown.pack = game.cycle.ghostPack.get();
    if (whole)
        game.screen.damage.AddAll();
    switch (game.helpOpen ? -1 : game.cycle.gameState) {
    case -1:
        if (whole)
            DrawHelpPage(game); // still: drawn once
        break;
    case StateHighscores:
        DrawListScreen(game, whole);
        break;
    case StateEnterName:
        DrawNameScreen(game, whole);
        break;
    case StatePlaying:
    case StateGameOver: {
        const size_t mark = game.screen.damage.Size();
        DrawPlayScreen(game, whole);
        if (doubled) {
            game.screen.DrawLayer(); // the doubling reads the back buffer
            DoubleTheView(game, &game.drawn->shown.undoubled, mark);
        }
        // Opaque over the view: drawn again when it changed or anything was drawn this
        // frame (which may lie under it), so a still game-over picture stays still.
        const std::string line = game.cycle.gameState == StateGameOver ? BoardLineShown(game) : "";
        // Over a doubled view it goes again every frame: the doubling drew the view anew.
        if (!line.empty() && (whole || doubled || line != game.drawn->shown.boardLine ||
                              game.screen.damage.Size() != mark))
            DrawBoardBand(game.screen, game.glyphs, line);
        game.drawn->shown.boardLine = line;
        // Over the view, which a window may be handed as a layer of its own: drawn again
        // whenever anything was drawn this frame (it may lie under it) or its words
        // changed, so that a still game-over picture sends nothing and lets the loop wait.
        const bool over = game.cycle.gameState == StateGameOver;
        const std::string rank = over ? RankLine(game) : "";
        if (over &&
            (whole || rank != game.drawn->shown.rankLine || game.screen.damage.Size() != mark))
            DrawRankLine(game);
        game.drawn->shown.rankLine = rank;
        break;
    }
    default:
        break;
    }
    // Drawn every frame while open, over whatever changed beneath it.
    DrawOpenMenu(game);
    if (game.drawn->checkDamage)
        game.drawn->damageCheck.Verify(
            game.screen, [&game] { return DrawWholeFrame(game); }, game.frameNumber);
    game.screen.Present();
}
