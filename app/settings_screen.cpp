// The settings screen: what each key, button and click does on it, and its drawing in
// the menu's style.
#include "app/settings_screen.h"

#include <algorithm>

#include "app/prompts.h"
#include "app/text.h"
#include "app/ui_text.h"
#include "gfx/screen_device.h"
#include "platform/keys.h"
#include "platform/pad.h"

namespace {

// Tall enough for the rows, the notice and the help line below them.
constexpr Rect Panel{90, 30, 710, 540};
// Derived from the panel, so that moving it moves the rows too: the first bar starts at 30 + 52 =
// 82.
constexpr int32_t FirstRowTop = Panel.top + 52;
constexpr int32_t RowPitch = 23;
constexpr int32_t LabelLeft = Panel.left + 26;
constexpr int32_t ValueLeft = Panel.left + 230;

bool IsControlRow(int32_t row)
{
    return row >= static_cast<int32_t>(SettingsRow::FirstControl) &&
           row < static_cast<int32_t>(SettingsRow::FirstControl) + ControlCount;
}

// Valid only for a row that passes IsControlRow. The rows follow the order of Control, so the
// offset is the control's value: FirstControl is 5, so row 7 is control 2.
Control ControlOfRow(int32_t row)
{
    return static_cast<Control>(row - static_cast<int32_t>(SettingsRow::FirstControl));
}

// Drawing and hit testing both take the bar from here, so a click lands on the row that is seen
// under it.
Rect RowBar(int32_t row)
{
    // Reset and Back stand a little apart from the settings.
    const int32_t gap = row >= static_cast<int32_t>(SettingsRow::Reset) ? 10 : 0;
    // Row 0 runs from 82 to 103 and row 1 starts at 105; the 2 pixels between them belong to no
    // row.
    const int32_t top = FirstRowTop + RowPitch * row + gap;
    return Rect{Panel.left + 12, top, Panel.right - 12, top + RowPitch - 2};
}

bool Inside(const Rect& r, int32_t x, int32_t y)
{
    // The right and bottom edges are outside, as in FillRect, so the test matches the pixels
    // drawn.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

const char* RowLabel(int32_t row)
{
    switch (static_cast<SettingsRow>(row)) {
    case SettingsRow::Music:
        return Text("Music");
    case SettingsRow::Effects:
        return Text("Sound effects");
    case SettingsRow::Look:
        return Text("Look");
    case SettingsRow::View:
        return Text("Map view");
    case SettingsRow::Flashes:
        return Text("Flashing tiles");
    case SettingsRow::Share:
        return Text("World board");
    case SettingsRow::Reset:
        return Text("Reset to defaults");
    case SettingsRow::Back:
        return Text("Back");
    default:
        // Control rows after the first have no enumerator of their own, so the whole block is
        // handled here; a row outside the list gets an empty label.
        return IsControlRow(row) ? ControlText(ControlOfRow(row)) : "";
    }
}

std::string ConflictText(const PlayerSettings& settings)
{
    const std::vector<ControlConflict> conflicts = FindConflicts(settings.controls);
    if (conflicts.empty())
        return "";
    // Only the first conflict is told. Once it is resolved, the next call tells the one after it.
    const ControlConflict& c = conflicts.front();
    const KeyInfo* key = FindKey(c.key);
    // A conflict with key 0 is about a pad button, so it is named by its button instead.
    const std::string what = c.key != 0 && key != nullptr ? key->name : NameOfPadButton(c.button);
    return std::string(ControlText(c.first)) + " " + Text("and") + " " + ControlText(c.second) +
           " " + Text("share") + " " + what + ": " + Text("bind one of them anew");
}

bool InConflict(const PlayerSettings& settings, int32_t row)
{
    if (!IsControlRow(row))
        return false;
    // Either side of a pair counts, so both rows are marked, and those of every pair, though
    // ConflictText names just one.
    for (const ControlConflict& c : FindConflicts(settings.controls))
        if (c.first == ControlOfRow(row) || c.second == ControlOfRow(row))
            return true;
    return false;
}

// Leaving is refused while two controls share a key or a button.
SettingsOutcome Leave(SettingsScreen& screen, const PlayerSettings& settings)
{
    // The bindings themselves are tested, not the notice, so a conflict that was already there
    // when the screen opened also holds it open.
    if (FindConflicts(settings.controls).empty()) {
        screen.notice.clear();
        return SettingsOutcome::Close;
    }
    screen.notice = Text("Two controls share a key: bind one of them anew before leaving");
    return SettingsOutcome::None;
}

// With wrap, a step up from 100 goes to 0, while a step that lands on 100 stays there. Without
// wrap the clamp stops the volume at either end.
void StepVolume(int32_t& volume, int32_t by, bool wrap)
{
    volume += by * VolumeStep;
    if (wrap && volume > 100)
        volume = 0;
    volume = std::clamp(volume, 0, 100);
}

// Left (-1) or right (+1) on a row with a value; Enter and clicks step forward and wrap.
SettingsOutcome Change(SettingsScreen& screen, PlayerSettings& settings, int32_t by, bool wrap)
{
    // Kept to tell a real change from none: Right at 100 % leaves the volume alone, and None then
    // spares the caller a needless save.
    const PlayerSettings before = settings;
    switch (static_cast<SettingsRow>(screen.row)) {
    case SettingsRow::Music:
        StepVolume(settings.music, by, wrap);
        break;
    case SettingsRow::Effects:
        StepVolume(settings.effects, by, wrap);
        break;
    case SettingsRow::Look:
        // With two values both directions lead to the other one, so `by` plays no part here or in
        // the next two rows.
        settings.look = settings.look == Look::Standard ? Look::ColourBlind : Look::Standard;
        break;
    case SettingsRow::View:
        settings.view = settings.view == View::Normal ? View::Double : View::Normal;
        break;
    case SettingsRow::Flashes:
        settings.stillFlashes = !settings.stillFlashes;
        break;
    case SettingsRow::Share: {
        // Ask, yes, no, round in either direction.
        static const char* const answers[] = {"", "yes", "no"};
        int32_t at = settings.share == "yes" ? 1 : settings.share == "no" ? 2 : 0;
        // The remainder of a negative number is negative in C++, hence the + 3: Left from 0 gives
        // -1, then 2, which is "no".
        at = ((at + by) % 3 + 3) % 3;
        settings.share = answers[at];
        break;
    }
    default:
        return SettingsOutcome::None;
    }
    // The controls are not compared, as no case above touches them. A new row with a value needs
    // its field here, or its change is reported as None.
    const bool changed = settings.music != before.music || settings.effects != before.effects ||
                         settings.look != before.look || settings.view != before.view ||
                         settings.stillFlashes != before.stillFlashes ||
                         settings.share != before.share;
    return changed ? SettingsOutcome::Changed : SettingsOutcome::None;
}

// Enter, a pad button and a click all end up here, acting on screen.row, which must be set
// beforehand.
SettingsOutcome Activate(SettingsScreen& screen, PlayerSettings& settings)
{
    if (IsControlRow(screen.row)) {
        // Nothing is changed yet: the next key, button or click goes to the binding branch of its
        // handler. Until then screen.row must stay put, as it names the control to bind.
        screen.binding = true;
        screen.notice = Text("Press the key or pad button for it (Escape: keep it as it is)");
        return SettingsOutcome::None;
    }
    switch (static_cast<SettingsRow>(screen.row)) {
    case SettingsRow::Reset: {
        // Starts from fresh defaults and carries three fields over. A field added to
        // PlayerSettings is therefore reset, unless it is copied here as well.
        PlayerSettings defaults;
        defaults.board = settings.board;
        defaults.share = settings.share;
        defaults.unknown = settings.unknown;
        settings = defaults;
        screen.notice = Text("Every setting is back at its default");
        return SettingsOutcome::Changed;
    }
    case SettingsRow::Back:
        return Leave(screen, settings);
    default:
        // Forward with wrapping, so that Enter or a click alone can reach every value of a row.
        return Change(screen, settings, 1, true);
    }
}

void Move(SettingsScreen& screen, int32_t by)
{
    // Adding the count keeps the sum from going negative: up from row 0 gives SettingsRowCount -
    // 1, the Back row.
    screen.row = (screen.row + by + SettingsRowCount) % SettingsRowCount;
}

} // namespace

SettingsOutcome SettingsKey(SettingsScreen& screen, PlayerSettings& settings, uint8_t key)
{
    // Comes before the navigation below, so that an arrow pressed now is bound rather than moving
    // the row.
    if (screen.binding) {
        // The wait ends with any key; Escape or a key unknown to FindKey leaves the old binding in
        // place.
        screen.binding = false;
        screen.notice.clear();
        if (key == key::Escape || FindKey(key) == nullptr)
            return SettingsOutcome::None;
        // Replaces the control's whole list of keys, so one that had two is left with this one.
        // Its pad button stays.
        settings.controls[ControlOfRow(screen.row)].keys = {key};
        // A key that clashes is bound all the same: the notice tells of it and Leave holds the
        // screen until it is resolved.
        screen.notice = ConflictText(settings);
        return SettingsOutcome::Changed;
    }
    switch (key) {
    case key::Up:
    case key::Pad8:
        Move(screen, -1);
        return SettingsOutcome::None;
    case key::Down:
    case key::Pad2:
        Move(screen, 1);
        return SettingsOutcome::None;
    case key::Left:
    case key::Pad4:
        return Change(screen, settings, -1, false);
    case key::Right:
    case key::Pad6:
        return Change(screen, settings, 1, false);
    case key::Enter:
    case key::PadEnter:
    case key::Space:
        return Activate(screen, settings);
    case key::Escape:
    case key::F10:
        return Leave(screen, settings);
    default:
        return SettingsOutcome::None;
    }
}

SettingsOutcome SettingsPadButton(SettingsScreen& screen, PlayerSettings& settings, uint16_t button)
{
    if (screen.binding) {
        screen.binding = false;
        screen.notice.clear();
        // No button is set apart for cancelling, as Escape is among the keys: B is bound too if it
        // has a name.
        if (NameOfPadButton(button) == nullptr)
            return SettingsOutcome::None;
        // Overwrites the whole pad value, and leaves the control's keys alone.
        settings.controls[ControlOfRow(screen.row)].pad = button;
        screen.notice = ConflictText(settings);
        return SettingsOutcome::Changed;
    }
    switch (button) {
    case PadUp:
        Move(screen, -1);
        return SettingsOutcome::None;
    case PadDown:
        Move(screen, 1);
        return SettingsOutcome::None;
    case PadLeft:
        return Change(screen, settings, -1, false);
    case PadRight:
        return Change(screen, settings, 1, false);
    case PadA:
    case PadStart:
        return Activate(screen, settings);
    case PadB:
    case PadBack:
        return Leave(screen, settings);
    default:
        return SettingsOutcome::None;
    }
}

SettingsOutcome SettingsClick(SettingsScreen& screen, PlayerSettings& settings, int32_t x,
                              int32_t y)
{
    if (screen.binding) {
        // A click is no key: the binding is left as it was.
        screen.binding = false;
        screen.notice.clear();
        return SettingsOutcome::None;
    }
    const int32_t row = SettingsRowAt(x, y);
    if (row >= 0) {
        // Chosen before activating, since Activate works on screen.row. A click thus both selects
        // a row and steps, binds or resets it.
        screen.row = row;
        return Activate(screen, settings);
    }
    // Outside the panel a click acts like Escape, conflicts included; inside it, between the rows,
    // it does nothing.
    if (!Inside(Panel, x, y))
        return Leave(screen, settings);
    return SettingsOutcome::None;
}

int32_t SettingsRowAt(int32_t x, int32_t y)
{
    // The bars do not overlap, so the first hit is the only one. Asking RowBar also takes in the
    // gap before Reset.
    for (int32_t row = 0; row < SettingsRowCount; ++row)
        if (Inside(RowBar(row), x, y))
            return row;
    return -1;
}

Rect SettingsPanel()
{
    return Panel;
}

std::string SettingsValueText(const PlayerSettings& settings, int32_t row)
{
    switch (static_cast<SettingsRow>(row)) {
    case SettingsRow::Music:
        return std::to_string(settings.music) + " %";
    case SettingsRow::Effects:
        return std::to_string(settings.effects) + " %";
    case SettingsRow::Look:
        return settings.look == Look::ColourBlind ? Text("Colour-blind safe") : Text("Standard");
    case SettingsRow::View:
        return settings.view == View::Double ? Text("2x: bigger, shows less of the maze")
                                             : Text("1x: the whole view");
    case SettingsRow::Flashes:
        return settings.stillFlashes ? Text("Still: flames stand still") : Text("On");
    case SettingsRow::Share:
        // Any text but "yes" and "no" reads as asking, which is also where Change starts from for
        // such a text.
        return settings.share == "yes"  ? Text("Share my scores")
               : settings.share == "no" ? Text("Do not share")
                                        : Text("Ask at the next game over");
    default:
        break;
    }
    // Reset and Back have no value; the drawing skips the empty text.
    if (!IsControlRow(row))
        return "";
    const ControlBinding& b = settings.controls[ControlOfRow(row)];
    return KeyListText(b.keys) + "  /  " + PadListText(b.pad);
}

namespace {

void FillRect(Surface& s, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t colour)
{
    // Clipped to the surface, with right and bottom excluded, so a rectangle that is empty or lies
    // outside writes nothing.
    for (int32_t y = std::max(t, 0); y < std::min(b, s.Height()); ++y) {
        uint16_t* line = s.Row(y);
        for (int32_t x = std::max(l, 0); x < std::min(r, s.Width()); ++x)
            line[x] = colour;
    }
}

void DrawBar(Surface& s, const Rect& r, uint16_t face, uint16_t light, uint16_t shade)
{
    // Each fill covers part of the one before, so the order matters: what remains is a light edge
    // at the top and left, a shaded one at the bottom and right, each a pixel wide.
    FillRect(s, r.left, r.top, r.right, r.bottom, shade);
    FillRect(s, r.left, r.top, r.right - 1, r.bottom - 1, light);
    FillRect(s, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
}

} // namespace

void DrawSettingsScreen(ScreenDevice& screen, const UiFonts& fonts, const SettingsScreen& state,
                        const PlayerSettings& settings)
{
    const int32_t pointed = state.pointed;
    if (!screen.backBuffer || !fonts.Ready())
        return;
    screen.DrawLayer(); // the panel is filled straight into the back buffer
    Surface& s = *screen.backBuffer;
    const Rect p = Panel;
    screen.damage.Add(p);
    // The same layering as in DrawBar, with edges 3 pixels wide; the fourth fill is the line under
    // the title.
    FillRect(s, p.left, p.top, p.right, p.bottom, Rgb565(200, 60, 40));
    FillRect(s, p.left + 3, p.top + 3, p.right, p.bottom, Rgb565(40, 6, 4));
    FillRect(s, p.left + 3, p.top + 3, p.right - 3, p.bottom - 3, Rgb565(96, 18, 12));
    FillRect(s, p.left + 12, p.top + 44, p.right - 12, p.top + 46, Rgb565(200, 60, 40));
    DrawUiText(fonts, UiSize::Full, screen, Rect{p.left, p.top + 10, p.right, p.top + 40},
               Text("Settings"));
    for (int32_t row = 0; row < SettingsRowCount; ++row) {
        const Rect bar = RowBar(row);
        // The chosen row's look wins when the mouse is on it too; other rows get no bar, just
        // their texts on the panel.
        if (row == state.row)
            DrawBar(s, bar, Rgb565(150, 36, 20), Rgb565(210, 84, 46), Rgb565(50, 8, 4));
        else if (row == pointed)
            DrawBar(s, bar, Rgb565(118, 26, 16), Rgb565(160, 52, 30), Rgb565(50, 8, 4));
        if (InConflict(settings, row)) {
            // Marked by a bright stripe and a sign, not by colour alone.
            FillRect(s, bar.left + 2, bar.top + 2, bar.left + 8, bar.bottom - 2,
                     Rgb565(255, 230, 90));
            DrawUiTextAt(fonts, UiSize::Small, screen, bar.right - 22, bar.top + 3, "!!");
        }
        DrawUiTextAt(fonts, UiSize::Small, screen, LabelLeft, bar.top + 3, RowLabel(row));
        // While a binding is awaited, the prompt takes the place of the chosen row's value only.
        const std::string value = state.binding && row == state.row
                                      ? Text("press a key or button ...")
                                      : SettingsValueText(settings, row);
        if (!value.empty())
            DrawUiTextAt(fonts, UiSize::Small, screen, ValueLeft, bar.top + 3, value);
    }
    const std::string conflict = ConflictText(settings);
    // The last action's notice comes first. With none, a conflict is still told, even right after
    // the screen is opened.
    const std::string notice = !state.notice.empty() ? state.notice : conflict;
    // Measured from the Back row, so a further control pushes both lines down; the panel's fixed
    // height must still hold the 40 pixels they take from here.
    const int32_t below = RowBar(SettingsRowCount - 1).bottom + 8;
    if (!notice.empty())
        DrawUiText(fonts, UiSize::Small, screen, Rect{p.left, below, p.right, below + 18}, notice);
    DrawUiText(fonts, UiSize::Small, screen, Rect{p.left, below + 22, p.right, below + 40},
               Text("Arrows: choose, change · Enter: bind · Esc or F10: back"));
}
