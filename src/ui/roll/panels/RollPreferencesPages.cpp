/*
 * Lays out and paints six preference pages and a footer, and ties the page's hit areas to the
 * actions that change settings. A pass resets the shared layout, builds a context with a running y
 * position, runs the page function chosen by currentPage(), adds the footer and returns the
 * distance travelled as the page height. Page functions read the current values while drawing, and
 * presses write them to the application settings or the plugin host, so the next pass shows the
 * result. The folder scan and the armed state of the move button are kept in members between
 * passes.
 */
#include "ui/roll/panels/RollPreferences.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "model/platform/BuildInfo.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/platform/GamepadManager.h"
#include "ui/platform/RendererChoice.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/panels/RollPreferencesRows.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The pages of the window as one row table: each row is drawn with the painters of PreferencesPageContext and adds
// its hit rectangles with the action a press runs, so the measure pass, the draw pass and the presses read the
// same code.

namespace
{
// Replaces the theme accent on the Fullscreen and compatibility renderer rows.
const juce::Colour prefsAmber (0xFFF59E0B);
// Used for the old-folder notice: its heading and its links.
const juce::Colour prefsNoticeYellow (0xFFD4A72C);

// The value is read when the press happens, not when the row was drawn, so two presses before a
// repaint cancel out instead of storing the same value twice.
void prefsFlip (const char* key)
{
    auto& settings = getAppSettings();
    settings.setBool (key, ! settings.getBool (key));
}

/** A toggle row bound to a bool setting; onChange runs after the new value is stored. */
void prefsToggleRow (PreferencesPageContext& c, const juce::String& label, const juce::String& suffix,
                     const juce::String& help, const char* key, juce::Colour colour,
                     std::function<void (bool)> onChange = {})
{
    // The box shows the setting as it is at this pass; the row's height is already added to c.y by
    // the painter, so callers add just the gap they want after it.
    const auto hit = c.drawToggleRow (label, suffix, help, getAppSettings().getBool (key), colour);
    // The action keeps the key as a raw pointer, not a copy of its text, so the key must outlive
    // the layout's elements. The string literals passed by the pages do.
    c.addElement (hit, key,
                  [key, onChange]
                  {
                      prefsFlip (key);

                      // The default onChange is an empty std::function, and calling one throws,
                      // hence the test. The new value is read back from the settings so the
                      // callback gets what was stored.
                      if (onChange != nullptr)
                          onChange (getAppSettings().getBool (key));
                  });
}

/** A toggle-grid item bound to a bool setting. */
PreferencesToggleItem prefsGridItem (const juce::String& label, const juce::String& help, const char* key,
                                     std::function<void (bool)> onChange = {})
{
    // Paints nothing itself: it packs the label, help text, current state, key and press action
    // for drawToggleGrid. The state is a snapshot from this pass, while the action reads the
    // setting again when pressed. The key must outlive the item, as for the toggle row.
    return { label, help, getAppSettings().getBool (key), key,
             [key, onChange]
             {
                 prefsFlip (key);

                 if (onChange != nullptr)
                     onChange (getAppSettings().getBool (key));
             } };
}

/** Adds one element per segment: segment i stores values[i] into the int setting key. */
void prefsIntChoices (PreferencesPageContext& c, const std::vector<juce::Rectangle<float>>& segments, const char* key,
                      std::vector<int> values, std::function<void (int)> onChange = {})
{
    // Labels and values are paired by position, so both lists must keep the same order. With the
    // values -1, 3, 4, 5 a press on the third segment stores 4. If the lists differ in length the
    // loop stops at the shorter one, and the extra segments get no action.
    for (size_t i = 0; i < segments.size() && i < values.size(); ++i)
        c.addElement (segments[i], key,
                      [key, value = values[i], onChange]
                      {
                          // The value is a copy made for this segment; the vector it came from is
                          // gone by the time a press runs. It is stored before onChange, so a
                          // callback that reads the settings finds the new choice.
                          getAppSettings().setInt (key, value);

                          // This also runs when the segment that is already chosen is pressed
                          // again, so a callback has to tolerate repeats.
                          if (onChange != nullptr)
                              onChange (value);
                      });
}

/** Adds one element per segment: segment i stores values[i] into the bool setting key. */
void prefsBoolChoices (PreferencesPageContext& c, const std::vector<juce::Rectangle<float>>& segments, const char* key,
                       std::vector<bool> values, std::function<void (bool)> onChange = {})
{
    // The cast to bool in the capture matters: indexing a std::vector<bool> yields a proxy object,
    // and a captured proxy would point into a vector that no longer exists when the press runs.
    for (size_t i = 0; i < segments.size() && i < values.size(); ++i)
        c.addElement (segments[i], key,
                      [key, value = (bool) values[i], onChange]
                      {
                          getAppSettings().setBool (key, value);

                          if (onChange != nullptr)
                              onChange (value);
                      });
}

// Turns a stored value into the index of the button to light. With the choices 1, 2, 5, 10 a
// stored 5 gives index 2, and a stored 3, which no button offers, gives -1.
int prefsIndexOf (const std::vector<int>& values, int value)
{
    const auto it = std::find (values.begin(), values.end(), value);
    return it == values.end() ? -1 : (int) std::distance (values.begin(), it);
}

// Only a count of exactly 1 takes the singular: "1 file", but "0 files" and "2 files".
juce::String prefsFilesWord (int count) { return juce::String (count) + (count == 1 ? " file" : " files"); }
} // namespace

//==============================================================================
float RollPreferences::drawPreferencesPage (juce::Graphics& g, float top, float left, float width, bool measureOnly)
{
    // Measuring runs the same pass with both kinds of painting switched off, so the height cannot
    // drift from what is drawn. It still resets and refills the layout.
    return drawPagePass (g, top, left, width, ! measureOnly, ! measureOnly, nullptr);
}

// Text and shapes have separate switches, so a caller can run a pass for just one of them.
// Whatever is switched off, the page code must advance c.y by the same amounts, or the hit areas
// and the picture would part.
float RollPreferences::drawPagePass (juce::Graphics& g, float top, float left, float width, bool text, bool shapes,
                                     std::uint64_t* shapeSignature)
{
    // Has to come before the page function, which refills the layout with this pass's hit areas.
    layout.resetPage();
    PreferencesPageContext c (g, layout, juce::Colour (getThemeManager().getAccentColour()), left, width, top, false);
    c.drawsText = text;
    c.drawsShapes = shapes;

    // Indices 0 to 4 name their page; 5 and any other value fall through to the files page, so a
    // new page needs its own case before the default.
    switch (currentPage())
    {
        case 0:
            drawGeneralPage (c);
            break;
        case 1:
            drawInputPage (c);
            break;
        case 2:
            drawEditingPage (c);
            break;
        case 3:
            drawPreviewsPage (c);
            break;
        case 4:
            drawDisplayPage (c);
            break;
        default:
            drawFilesPage (c);
            break;
    }

    drawFooter (c);

    // Read after the footer, so the signature is taken once the context has been through the whole
    // page. Callers that don't need it pass null.
    if (shapeSignature != nullptr)
        *shapeSignature = c.shapeSignature;

    // c.y began at top, so the difference is the height used: a page starting at 40 and ending at
    // 700 returns 660.
    return c.y - top;
}

//==============================================================================
void RollPreferences::drawGeneralPage (PreferencesPageContext& c)
{
    auto& settings = getAppSettings();

    c.drawSectionHeader ("UI Scale");
    c.drawUiScaleButtons (settings.scale().getUiScalePercent());
    c.y += c.segmentHeight;

    c.drawSectionHeader ("Window");
    prefsToggleRow (c, "Navigation Bar", {},
                    "The mini-map strip under the transport. Its colour is the Nav well in Custom Colors.",
                    "navBarVisible", c.accent,
                    [this] (bool on)
                    {
                        // The header bands get the new visibility first, because the relayout that
                        // follows has to work from it.
                        parts.headerBands.setNavBarVisible (on);
                        links.relayoutHeader();
                    });
    c.y += c.rowGap;
    prefsToggleRow (c, "Status Hints", {}, "The tool tips on the bottom line, right of the EXPRESSION tab.",
                    "showStatusHints", c.accent);

    // Full screen exists only where the editor can toggle it (the standalone program)
    if (links.hasFullscreenToggle != nullptr && links.hasFullscreenToggle())
    {
        // The gap is added inside the condition, so a host without the toggle leaves no empty
        // space where the row would be.
        c.y += c.rowGap;
        const auto hit =
            c.drawToggleRow ("Fullscreen", "(F11)", "Borderless full-screen view. Press F11 or Esc to exit.",
                             links.isFullscreen(), prefsAmber);
        // No settings key goes with this element: the state belongs to the window and is asked for
        // through links.isFullscreen() on each pass.
        c.addElement (hit, {}, [this] { links.toggleFullscreen(); });
    }

    // The compatibility renderer draws the grid and the other cached pictures afresh on every frame; where the
    // window has a second rendering engine (not the X11 peer, which has the software one only) the switch also
    // moves the window between them
    c.y += c.rowGap;
    // The setting is already stored when the callback applies the renderer. The callback holds a
    // reference to roll, not a copy, so the roll has to outlive the layout's elements.
    prefsToggleRow (c, "Compatibility renderer (GDI)", {},
                    "Leave OFF. Only enable if you see stutter or visual glitches.", "useSoftwareRenderer", prefsAmber,
                    [&owner = roll] (bool software)
                    {
                        platform::applyRendererChoice (owner, software);
                        owner.repaint();
                    });

    // Per-note bends: only the CLAP build inside Bitwig Studio shows it
    if (auto* host = ctx.rollHost; host != nullptr && host->preferences().hasPerNoteBendsRow())
    {
        c.y += c.rowGap;
        // The row shows the host's own state, not the stored setting, so it reports what this
        // plugin instance is doing.
        const bool on = host->preferences().getPerNoteBends();
        const int sent = host->preferences().getPerNoteNotesSent();
        // While the option is off the suffix describes the feature; once on, it reports activity.
        // With 0 notes sent it asks the user to play something, and with 12 it reads "(on: 12
        // notes sent)".
        const juce::String suffix = ! on       ? juce::String ("(CLAP, experimental)")
                                    : sent < 1 ? juce::String ("(on: play something)")
                                               : "(on: " + juce::String (sent) + " notes sent)";
        const auto hit = c.drawToggleRow (
            "Bitwig devices: per-note", suffix,
            "Bends each note in Polymer and Bitwig's other devices. VST3 MPE synths then need Use MPE.", on, c.accent);
        // A plain flip of the setting would not be enough here, since the host has to be told and
        // the user gets a message about the outcome.
        c.addElement (hit, "clapNoteExpressions", [this] { pressPerNoteBends(); });
    }

    c.drawSectionHeader ("Privacy");
    const juce::Rectangle<float> row (c.left, c.y, c.width, c.rowHeight);
    // The hit area is the full row, so a press on the label works as well as one on the box. The
    // row is put together by hand here because two smaller lines of text follow it, the second
    // with a link inside.
    c.addElement (row, "usageTelemetryEnabled", [] { prefsFlip ("usageTelemetryEnabled"); });
    c.drawCheckbox (c.y + c.rowHeight / 2.0f, settings.getBool ("usageTelemetryEnabled"), c.accent, c.left);

    const float labelX = c.left + c.checkboxSize + c.labelGap;
    // The floor of 10 keeps the label rectangle from getting a zero or negative width on a very
    // narrow page.
    const float lw = std::max (c.width - c.checkboxSize - c.labelGap, 10.0f);

    // Only the painting is guarded. The steps of c.y stay outside, so a pass without text still
    // arrives at the same height.
    if (c.drawsText)
    {
        c.g.setColour (juce::Colours::white);
        c.g.setFont (c.rowFont);
        c.g.drawText ("Share Basic Usage Data", juce::Rectangle<float> (labelX, c.y, lw, c.rowHeight),
                      juce::Justification::centredLeft, true);
    }

    c.y += c.rowHeight + c.smallGap;
    const auto lineFont = c.helpFont;

    if (c.drawsText)
    {
        c.g.setColour (juce::Colour (0xFF94A3B8));
        c.g.setFont (lineFont);
        c.g.drawText ("Optional: random app ID, version, OS, and DAW name.",
                      juce::Rectangle<float> (labelX, c.y, lw, c.smallLine), juce::Justification::centredLeft, true);
    }

    c.y += c.smallLine;

    // Nothing is sent by this build: the setting is only stored
    const juce::String lead ("No notes, files or names. ");
    const juce::String address = settings.getString ("privacyPageUrl");
    // Measured in the font the text is drawn with, so the address starts exactly where the lead
    // sentence ends.
    const float leadWidth = lineFont.getStringWidthFloat (lead);
    // The link gets 4 units of slack but stays within what the lead leaves free. With a label
    // width of 200, a lead of 150 and an address of 90, the result is min(94, 50) = 50, and the
    // drawn address is shortened to fit. The inner max stops a long lead from giving a negative
    // width.
    const float linkWidth = std::min (lineFont.getStringWidthFloat (address) + 4.0f, std::max (lw - leadWidth, 0.0f));
    const juce::Rectangle<float> link (labelX + leadWidth, c.y, linkWidth, c.smallLine);

    if (c.drawsText)
    {
        c.g.setColour (juce::Colour (0xFF94A3B8));
        // No font is set here: the help font chosen for the line above is still active in the
        // graphics context.
        c.g.drawText (lead, juce::Rectangle<float> (labelX, c.y, leadWidth, c.smallLine),
                      juce::Justification::centredLeft, false);
        c.g.setColour (c.accent);
        c.g.drawText (address, link, juce::Justification::centredLeft, true);
        // A hand-drawn underline one unit thick, placed below the middle of the line by a share of
        // the font's ascent. The 4 units of slack are taken off again so that it doesn't run past
        // the text.
        c.g.fillRect (juce::Rectangle<float> (link.getX(), c.y + c.smallLine / 2.0f + 0.4f * lineFont.getAscent(),
                                              std::max (link.getWidth() - 4.0f, 0.0f), 1.0f));
    }

    // Only an https address is handed to the browser
    c.addElement (
        link, {},
        [this, address]
        {
            // The address was copied into the action, so the press opens the one that was drawn
            // even if the setting has changed since. The comparison ignores case; an address with
            // another scheme is shown, but pressing it does nothing.
            if (address.startsWithIgnoreCase ("https://"))
                urlOpener (juce::URL (address));
        },
        false);
    c.y += c.smallLine;
}

// Runs when the per-note row is pressed: it inverts the host's state, stores the wish in the
// settings, applies it to the host and lets the host's answer decide which message appears.
void RollPreferences::pressPerNoteBends()
{
    auto* host = ctx.rollHost;

    // The host is looked up again at press time and may be null, so nothing is stored or announced
    // without one.
    if (host == nullptr)
        return;

    // Inverts the host's state because that is what the row displays; the stored setting is
    // written from it, not read.
    const bool on = ! host->preferences().getPerNoteBends();
    getAppSettings().setBool ("clapNoteExpressions", on);
    const bool switched = host->preferences().setPerNoteBends (on);

    // The return value says whether the built-in synth changed state along with the option. If it
    // did, the message is about the synth; if not, it is about the bends alone.
    if (switched)
        ctx.services.showToast (
            on ? "Velmora's own synth is off" : "Velmora's own synth is back on",
            on ? "The Bitwig device after it plays your notes. Internal Audio: MIDI Settings > MIDI OUT."
               : "Internal Audio is on again.",
            0.0f);
    else
        ctx.services.showToast (
            on ? "Per-note bends on for this Velmora" : "Per-note bends off for this Velmora",
            on ? "Bitwig devices and CLAP synths (Phase Plant) bend each note. A VST3 MPE synth after it (Pigments) "
                 "needs Use MPE on in Bitwig."
               : "Plain MPE MIDI out - for VST3 MPE synths like Pigments. Saved with this project.",
            6.0f);
}

//==============================================================================
void RollPreferences::drawInputPage (PreferencesPageContext& c)
{
    auto& settings = getAppSettings();

    c.drawSectionHeader ("Right-Click");
    // The rectangles of the mode buttons are kept in two layout fields, one per row, instead of
    // being paired with actions here. Points and notes have separate settings, so their modes are
    // independent.
    layout.pointsButtons =
        c.drawRightClickModeRow ("Points", "Quick delete: a tap removes the point; holding opens its menu.",
                                 settings.getInt ("rightClickPointsMode"));
    c.y += c.rowGap;
    layout.notesButtons = c.drawRightClickModeRow (
        "Notes", "Quick delete: a tap removes the note; holding opens its menu. Drag through to erase.",
        settings.getInt ("rightClickMode"));

    // The first argument tells the sliders apart: 0 to 2 on this page, while 3 is the metronome
    // volume on the previews page. A new slider needs a number of its own.
    c.drawSpeedSliderRow (0, "Trackpad Scroll Speed", settings.getFloat ("trackpadScrollSpeed"), 1);
    c.drawSpeedSliderRow (1, "Mouse Wheel Speed", settings.getFloat ("mouseWheelSpeed"), 2);
    c.drawSpeedSliderRow (2, "Ctrl + Middle-Drag Zoom Speed", settings.getFloat ("middleDragZoomSpeed"), 2);
    c.y += c.rowGap;
    prefsToggleRow (
        c, "Hold a segment to grab the whole note", {},
        "Press a note segment and keep holding (about 2 seconds, a ring fills) to move the whole note "
        "instead. Off: a press on a segment only moves that segment - Ctrl+drag still takes the whole note.",
        "segmentHoldWholeNote", c.accent);

    c.drawSectionHeader ("Keys & Controllers");
    // The key name comes from the current key map on each pass, so the label follows a changed
    // binding.
    prefsToggleRow (c, "Hold-to-erase: erase on hover (" + getKeyBindingMap().getKeyText (KeyMap::holdErase) + ")", {},
                    "Holding the eraser key deletes every note the cursor passes over, no click needed. Off: hold the "
                    "key and click or drag to erase.",
                    "holdEraseHover", c.accent);
    c.y += c.rowGap;
    // The switch starts or stops the controller poller; without a controller (or its library) it starts nothing
    // and the toast says why
    prefsToggleRow (
        c, "Game Controller", {},
        "Let a connected gamepad move a crosshair and place notes on the roll (standalone). Off while the "
        "pad plays a hosted generator.",
        "gamepadEnabled", c.accent,
        [this] (bool on)
        { ctx.services.showToast ("Game Controller", GamepadManager::getInstance().applySwitch (on), 0.0f); });
    c.y += c.rowGap;

    // These buttons are commands, not a choice, so -1 is passed to light neither of them.
    const auto buttons = c.drawButtonRow ("Shortcuts", { "VIEW ALL", "EDIT KEYS" }, -1);

    for (size_t i = 0; i < buttons.size(); ++i)
        c.addElement (
            buttons[i], {},
            [this, edit = i == 1]
            {
                // Both buttons share this action and differ in the captured flag: the first opens
                // the card with edit false, the second with edit true. The preferences close
                // before the card opens, and the repaint shows both changes together.
                close();
                parts.shortcutCard.open (edit);
                roll.repaint();
            },
            true, i == 1 ? "EDIT KEYS" : "VIEW ALL");
}

//==============================================================================
void RollPreferences::drawEditingPage (PreferencesPageContext& c)
{
    auto& settings = getAppSettings();

    c.drawSectionHeader ("Editing");
    c.drawToggleGrid ({
        prefsGridItem ("Auto-Expand Timeline", "The song grows as notes are placed.", "autoExpandTimeline",
                       [this] (bool on)
                       {
                           // Just the switch to off has work to do: the mark kept from earlier
                           // growth is cleared, so it doesn't outlast the option.
                           if (! on)
                               parts.songLength.resetTimelineHighWater();
                       }),
        prefsGridItem ("View Before Bar 1", "Scroll a little before bar 1.", "viewBeforeBarOne",
                       [this] (bool on)
                       {
                           // With the option off the view may not start before bar 1, so a
                           // negative scroll position is pulled back: -2.5 becomes 0, while 12
                           // stays 12.
                           if (! on)
                               parts.viewport.setScrollBeat (std::max (0.0f, parts.viewport.getScrollBeat()));
                       }),
        prefsGridItem ("Transform (" + getKeyBindingMap().getShortcutText (KeyMap::freeTransform) + ")",
                       "Stretch / Warp a selection.", "freeTransformShortcut"),
        // The stretch box follows the setting at the next paint, so the one shown goes with the repaint
        prefsGridItem ("Stretch Box on Selection", "The stretch box on every selection, as before.",
                       "stretchBoxOnSelect"),
        prefsGridItem ("LFO Pull-up Rail", "Pull the amber rail up to make an LFO.", "showLfoGenesis"),
        prefsGridItem ("Dim Unselected Notes", "Other notes darken while some are selected.", "dimUnselectedNotes"),
    });

    c.drawSectionHeader ("View & Labels");
    // Here the stored values equal the button indices. The lookup still matters for a stored value
    // outside 0 to 2, which gives -1 instead of a wrong index.
    const std::vector<int> follow { 0, 1, 2 };
    prefsIntChoices (c,
                     c.drawLabelledChoiceRow ("Follow transposes", "The view follows Shift / Ctrl + Up / Down moves.",
                                              { "Never", "Leaves view", "Always" },
                                              prefsIndexOf (follow, settings.getInt ("transposeFollow"))),
                     "transposeFollow", follow);
    c.y += c.rowGap;

    const bool cents = settings.getBool ("pitchLabelsCents");
    // "Cents" comes first and stands for true, so true maps to index 0 and the values are listed
    // as true, false. Swapping the labels means swapping both.
    prefsBoolChoices (c,
                      c.drawLabelledChoiceRow ("Pitch labels",
                                               juce::String::fromUTF8 ("Cents: -13.69\xc2\xa2 when off the key. "
                                                                       "Semitones: +2.5st."),
                                               { "Cents", "Semitones" }, cents ? 0 : 1),
                      "pitchLabelsCents", { true, false });
    c.y += c.rowGap;

    const int middleC = settings.getInt ("middleC");
    // Auto is stored as -1. When drawing, any value below 3 counts as Auto and lights index 0;
    // from 3 up the list is searched, so 4 gives index 2. The number in the Auto label is loaded
    // on each pass and may differ between passes.
    const std::vector<int> octaves { -1, 3, 4, 5 };
    prefsIntChoices (c,
                     c.drawLabelledChoiceRow ("Middle C", "Auto = your DAW's: C3 most, C4 Reaper, C5 FL / standalone.",
                                              { "Auto (C" + juce::String (autoMiddleC.load()) + ")", "C3", "C4", "C5" },
                                              middleC < 3 ? 0 : prefsIndexOf (octaves, middleC)),
                     "middleC", octaves,
                     [this] (int octave)
                     {
                         // The choice is already stored under its key at this point; the dedicated
                         // setter then receives the same octave. Both come before the repaint, so
                         // that the redraw uses the new octave.
                         getAppSettings().setMiddleC (octave);
                         repaintWindowTop();
                     });
}

//==============================================================================
void RollPreferences::drawPreviewsPage (PreferencesPageContext& c)
{
    auto& settings = getAppSettings();
    auto* host = ctx.rollHost;

    c.drawSectionHeader ("Hear Notes When You");
    // Holds plain pointers to literals. The table below is static, so the keys captured by the
    // press actions stay valid after this function returns.
    struct Chip
    {
        const char* label;
        const char* key;
        const char* hover;
    };
    static const Chip chips[] = {
        { "Draw", "previewOnDraw", "Draw: plays the note as you place it." },
        { "Grab or move", "previewOnMove", "Grab or move: plays on grab and follows the pitch as you drag." },
        { "Drag points", "previewOnPoints",
          "Drag points: plays the note while you drag its pitch or expression points." },
        { "Arrow transpose", "previewOnArrows",
          "Arrow transpose: Shift / Ctrl + Up or Down plays the moved note or chord." },
        { "Piano keys", "previewOnPianoKeys", "Piano keys: clicking the keyboard on the left of the roll." },
    };

    const auto mouse = mousePosition();
    // Chip rectangles exist even for the part of the page outside the visible area. Without this
    // test a pointer elsewhere in the window could land on such a chip and change the help line.
    const bool mouseInView = layout.viewport.contains (mouse);
    const auto chipFont = makeUiFont (12.5f);
    const auto litChipFont = makeUiFontSemiBold (12.5f);
    juce::String hoverText ("Lit = plays a preview. Hover one for what it covers.");
    float x = c.left;
    std::vector<juce::Rectangle<float>> chipAreas;

    for (const auto& chip : chips)
    {
        // The width is measured in the regular font even for a lit chip, which is drawn semi-bold,
        // so switching a chip doesn't shift its neighbours. At scale 1 a text 40.3 wide gives
        // ceil(64.3) = 65.
        const float w = std::ceil (24.0f * c.s + chipFont.getStringWidthFloat (chip.label));

        // Wraps when the chip would cross the right edge: on a page 300 wide, a chip of 65 at
        // offset 250 would end at 315 and moves to the next row. The test x > c.left keeps a chip
        // wider than the page from leaving an empty row above itself.
        if (x > c.left && x + w > c.left + c.width)
        {
            x = c.left;
            c.y += c.segmentHeight + 6.0f * c.s;
        }

        const juce::Rectangle<float> area (x, c.y, w, c.segmentHeight);
        const bool lit = settings.getBool (chip.key);
        c.drawSegmentButton (area, lit, true, true, chip.label, lit ? litChipFont : chipFont);
        c.addElement (area, chip.key, [key = chip.key] { prefsFlip (key); });

        // Only the text is picked here; it is drawn after the loop, since the help line sits below
        // the last row and that position isn't known yet.
        if (mouseInView && area.contains (mouse))
            hoverText = chip.hover;

        x += w + 6.0f * c.s;
    }

    // The loop adds a row's height only when it wraps, so the last row is accounted for here.
    c.y += c.segmentHeight + 4.0f * c.s;
    c.drawHelpText (hoverText, c.left, c.width);

    c.drawSectionHeader ("Previews");
    prefsBoolChoices (c,
                      c.drawPreviewChoiceRow ("During playback", { "Hear edits", "Silent" },
                                              settings.getBool ("auditionWhilePlaying") ? 0 : 1),
                      "auditionWhilePlaying", { true, false });
    c.y += c.rowGap;
    // The values run the other way round from the row above: "Fixed" is first and stands for
    // false, so a true setting lights index 1.
    prefsBoolChoices (c,
                      c.drawPreviewChoiceRow ("Loudness", { "Fixed", "Note's velocity" },
                                              settings.getBool ("previewNoteVelocity") ? 1 : 0),
                      "previewNoteVelocity", { false, true });
    c.y += c.rowGap;

    // Help lines under the rows start past the label column, level with the buttons they explain,
    // and lose the same amount of width.
    const float indent = c.left + c.previewLabelColumn();
    const float indentWidth = c.width - c.previewLabelColumn();
    const bool replay = settings.getBool ("previewMoveReplay");
    prefsBoolChoices (c, c.drawPreviewChoiceRow ("Moving a note", { "Glide", "Replay each key" }, replay ? 1 : 0),
                      "previewMoveReplay", { false, true });
    c.y += 3.0f * c.s;
    c.drawHelpText (replay ? "Plays the note again at each new key - for samplers and drum kits."
                           : "Bends to the exact pitch as you drag - needs an MPE synth. (Pitch Wheel output always "
                             "replays.)",
                    indent, indentWidth);
    c.y += c.rowGap;

    const int toMidiOut = settings.getInt ("previewsToMidiOut");
    // Shared by the "To MIDI out" and "Channel" rows, because the host takes both values in one
    // call. Both are read from the settings at press time, after the pressed row has stored its
    // own, so the pair is up to date. Without a host the choice is just stored.
    const auto routeToProcessor = [host]
    {
        if (host != nullptr)
            host->preferences().setPreviewRouting (getAppSettings().getInt ("previewsToMidiOut"),
                                                   getAppSettings().getBool ("previewsOnCh16"));
    };
    prefsIntChoices (
        c, c.drawPreviewChoiceRow ("To MIDI out", { "Auto", "Always", "Never" }, juce::jlimit (0, 2, toMidiOut)),
        "previewsToMidiOut", { 0, 1, 2 }, [routeToProcessor] (int) { routeToProcessor(); });
    c.y += 3.0f * c.s;
    c.drawHelpText (toMidiOut == 1   ? "Also to your DAW track and MIDI hardware (a recording DAW records them)."
                    : toMidiOut == 2 ? "Never leave Velmora. With its own synth off, you won't hear them."
                                     : "Yes, except while the DAW hosting Velmora is recording, so previews stay off "
                                       "the recorded track.",
                    indent, indentWidth);
    c.y += c.rowGap;

    const bool ch16 = settings.getBool ("previewsOnCh16");
    prefsBoolChoices (c, c.drawPreviewChoiceRow ("Channel", { "With playback", "Ch 16" }, ch16 ? 1 : 0),
                      "previewsOnCh16", { false, true }, [routeToProcessor] (bool) { routeToProcessor(); });
    c.y += 3.0f * c.s;
    c.drawHelpText (ch16 ? "Pitch Wheel output: previews leave on channel 16, apart from playback (filter them by "
                           "channel)."
                         : "Pitch Wheel output: previews leave on channel 1 with playback - for synths that only "
                           "listen to channel 1.",
                    indent, indentWidth);

    // The metronome's sound and volume belong to the project: they live in the processor
    c.drawSectionHeader ("Metronome");
    const int sound = host != nullptr ? host->preferences().getMetronomeSound() : -1;
    // Without a host the sound is -1 and the first button is lit. Other values are limited to 0 to
    // 2, the indices of the three buttons.
    const auto soundSegments =
        c.drawPreviewChoiceRow ("Sound", { "Click", "Tone", "MIDI note" }, sound < 0 ? 0 : juce::jlimit (0, 2, sound));

    // The segment's index is itself the sound number given to the host. No settings key is
    // involved, and the host is looked up again at the press because it may be null.
    for (size_t i = 0; i < soundSegments.size(); ++i)
        c.addElement (soundSegments[i], {},
                      [this, value = (int) i]
                      {
                          if (auto* h = ctx.rollHost)
                              h->preferences().setMetronomeSound (value);
                      });

    c.y += c.rowGap;
    // Without a host the slider rests at 1, shown as 100%.
    const float gain = host != nullptr ? host->preferences().getMetronomeGain() : 1.0f;
    const float lc = c.previewLabelColumn();
    c.drawPreviewRowLabel ("Volume", lc);
    // The box is sized for the text "150%" and not for the current value, so the track keeps its
    // length while the number changes from two digits to three.
    const float box = std::ceil (8.0f * c.s + c.valueFont.getStringWidthFloat ("150%"));
    const float sliderX = c.left + lc;
    const float sliderW = std::max (c.width - lc - box, 1.0f);
    // Centres the knob in the row: with a row height of 26 and a knob radius of 6, the track
    // starts (26 - 12) / 2 = 7 below the top.
    c.drawSliderTrack (3, sliderX, sliderW, c.y + (c.segmentHeight - 2.0f * c.knobRadius) / 2.0f, gain);

    if (c.drawsText)
    {
        c.g.setColour (juce::Colours::white);
        c.g.setFont (c.valueFont);
        // Rounded to whole percent: a gain of 0.756 reads 76%.
        c.g.drawText (juce::String (juce::roundToInt (gain * 100.0f)) + "%",
                      juce::Rectangle<float> (c.left + c.width - box, c.y, box, c.segmentHeight),
                      juce::Justification::centredRight, false);
    }

    c.y += c.segmentHeight + 3.0f * c.s;
    c.drawHelpText ("Saved with the project. MIDI note channel and pitch: right-click the metronome button.", indent,
                    indentWidth);
}

//==============================================================================
void RollPreferences::drawDisplayPage (PreferencesPageContext& c)
{
    c.drawSectionHeader ("Playback");
    c.drawToggleGrid ({
        prefsGridItem ("Hide Ghosts During Playback", "Ghosted notes leave the view while playing.",
                       "hideGhostsDuringPlayback"),
        prefsGridItem ("Stopped Playhead Line", "A dashed line where playback stopped.", "showStopLine3"),
        prefsGridItem ("Playback Start Line", "A dashed line where playback last started.", "showStartLine"),
        prefsGridItem ("Note strike animation", "Note names pop up as they play.", "noteStrikeAnim"),
        prefsGridItem ("Strike: Selected Notes Only", "Only selected notes pop their names.", "noteStrikeSelectedOnly",
                       [] (bool on)
                       {
                           // Limiting the animation to selected notes implies having the
                           // animation, so switching this on also switches that on. Switching this
                           // off leaves the animation as it is.
                           if (on && ! getAppSettings().getBool ("noteStrikeAnim"))
                               getAppSettings().setBool ("noteStrikeAnim", true);
                       }),
    });

    c.drawSectionHeader ("Roll & Header");
    c.drawToggleGrid ({
        prefsGridItem ("Chord / Key Readout", "The chord and likely keys while notes play.", "showChordReadout"),
        prefsGridItem ("Delete Animation", "Deleted notes lift, flash and fade out.", "deleteAnimation",
                       [this] (bool on)
                       {
                           // Clears the pops still held when the option goes off, so they don't
                           // play on after it.
                           if (! on)
                               parts.deletePops.clearDeletePops();
                       }),
        prefsGridItem ("Dark Playable Area", "Dark themes: the loop stays deep, what won't play turns grey.",
                       "darkPlayable"),
        prefsGridItem ("Header Waveform", "The output scope. Right-click it for options.", "headerScopeShown",
                       [this] (bool) { links.requestEditorLayout(); }),
    });

    c.drawSectionHeader ("Drawing");
    const int native = getAppSettings().getInt ("nativePlayback");
    // The stored values don't follow the button order: any negative value is Auto at index 0, 1 is
    // On at index 1, and the rest, including 0, is Off at index 2. The value list -1, 1, 0 mirrors
    // this and must change with the labels.
    prefsIntChoices (c,
                     c.drawLabelledChoiceRow ("Smooth playhead",
                                              "Follow and reveal in step with your screen. Off if wrong.",
                                              { "Auto", "On", "Off" },
                                              native < 0    ? 0
                                              : native == 1 ? 1
                                                            : 2),
                     "nativePlayback", { -1, 1, 0 });
}

//==============================================================================
void RollPreferences::refreshOldFolders()
{
    // The old-folder list follows the disk with a delay: rescanned when the page comes back after a pause
    const double now = clock();

    // The pause is counted from the last paint, not from the last scan. A page repainted every 100
    // ms therefore doesn't touch the disk again, while one that returns after 1600 ms does. A
    // paint time of 0 forces a scan, which covers the first visit and the paint after a move.
    if (filesTabPaintTime <= 0.0 || now - filesTabPaintTime > 1500.0)
    {
        oldFolders = scanOldDocumentFolders();
        oldFoldersScanTime = now;
    }

    // Updated on each call, scan or not; this is what keeps continuous repainting from reaching
    // the limit.
    filesTabPaintTime = now;
}

void RollPreferences::drawFilesPage (PreferencesPageContext& c)
{
    auto& settings = getAppSettings();
    const auto documents = getUserDocumentsFolder();

    c.drawSectionHeader ("Folders");

    // Tied to the text pass so that measuring and shape-only passes do no disk scan. It has to run
    // before the list is tested further down, where it decides whether the notice appears.
    if (c.drawsText)
        refreshOldFolders();

    c.drawHelpText ("Your scrivets, templates, recordings, renders and presets: " + documents.getFullPathName(), c.left,
                    c.width);
    c.y += c.smallGap;

    // drawFolderLink is given nothing but a label, so the colour and font are set beforehand and
    // must stay in force until the last folder link.
    if (c.drawsText)
    {
        c.g.setColour (c.accent);
        c.g.setFont (c.linkFont);
    }

    // The x position from which drawFolderLink works; setting it to the left edge starts a new
    // line of links.
    c.folderLinkX = c.left;
    c.addElement (
        c.drawFolderLink ("Show the folder"), {}, [this, documents] { openFolder (documents, true); }, false,
        "Show the folder");

    for (const char* name : { "Scrivets", "Templates", "Recordings", "Renders", "Extensions" })
    {
        const auto folder = documents.getChildFile (name);

        // Checked on each pass, so a folder gets its link once it exists. The press still asks for
        // creation, which covers a folder removed between the drawing and the press.
        if (folder.isDirectory())
            c.addElement (
                c.drawFolderLink (name), {}, [this, folder] { openFolder (folder, true); }, false, name);
    }

    // The folder links are placed without c.y being moved here, so the line they occupy is added
    // once, after the last of them.
    c.y += c.smallLine + 9.0f * c.s;

    const auto settingsFolder = getAppDataFolder();
    c.drawHelpText ("Settings, autosaves, kits, stamps and themes: " + settingsFolder.getFullPathName(), c.left,
                    c.width);
    c.y += c.smallGap;
    // Opened with createFirst false, unlike the document folders: a press here doesn't create the
    // settings folder.
    c.drawLinkList ({ { "Show the settings folder", [this, settingsFolder] { openFolder (settingsFolder, false); } } },
                    c.accent);

    if (! oldFolders.isEmpty())
        drawOldFolderNotice (c);

    c.drawSectionHeader ("Autosave");
    // Read once because two rows depend on it: the autosave help text names the destination, and
    // the "Where" row lights the matching button.
    const bool nextToScrivet = settings.getBool ("autosaveNextToScrivet");
    prefsToggleRow (c, "Autosave", {},
                    "A copy on a timer, only when something changed. "
                        + (nextToScrivet ? juce::String ("next to the scrivet (the Velmora folder until it has been "
                                                         "saved)")
                                         : getAutosaveFolder().getFullPathName()),
                    "autosaveEnabled", c.accent);
    c.y += c.rowGap;

    const std::vector<int> minutes { 1, 2, 5, 10 };
    prefsIntChoices (c,
                     c.drawButtonRow ("Every", { "1 min", "2 min", "5 min", "10 min" },
                                      prefsIndexOf (minutes, settings.getInt ("autosaveIntervalMin"))),
                     "autosaveIntervalMin", minutes);

    const std::vector<int> keep { 5, 10, 20 };
    prefsIntChoices (c,
                     c.drawButtonRow ("How many to keep, per scrivet", { "Keep 5", "Keep 10", "Keep 20" },
                                      prefsIndexOf (keep, settings.getInt ("autosaveKeep"))),
                     "autosaveKeep", keep);

    prefsBoolChoices (c, c.drawButtonRow ("Where", { "Settings folder", "Next to the scrivet" }, nextToScrivet ? 1 : 0),
                      "autosaveNextToScrivet", { false, true });

    const juce::String openLabel ("Open the autosave folder");
    // The hit area follows the text width plus a little slack, limited to the page width. It is
    // worked out outside the text guard, so the link exists in each kind of pass.
    const juce::Rectangle<float> openArea (
        c.left, c.y, std::min (c.linkFont.getStringWidthFloat (openLabel) + 4.0f, c.width), c.smallLine);

    if (c.drawsText)
    {
        c.g.setColour (c.accent);
        c.g.setFont (c.linkFont);
        c.g.drawText (openLabel, openArea, juce::Justification::centredLeft, true);
    }

    // The folder is asked for at press time, not captured while drawing, so the press follows a
    // location that has changed since.
    c.addElement (
        openArea, {}, [this] { openFolder (getAutosaveFolder(), true); }, false, openLabel);
    c.y += c.smallLine;
}

// Expects at least one entry in oldFolders, since the first link reads entry 0 without a check;
// drawFilesPage calls it only when the list isn't empty.
void RollPreferences::drawOldFolderNotice (PreferencesPageContext& c)
{
    c.y += 9.0f * c.s;

    if (c.drawsText)
    {
        c.g.setColour (prefsNoticeYellow);
        c.g.setFont (makeUiFontSemiBold (11.0f));
        c.g.drawText ("Old folders still have files", juce::Rectangle<float> (c.left, c.y, c.width, c.smallLine),
                      juce::Justification::centredLeft, true);
    }

    c.y += c.smallLine;

    // Goes two levels up from the documents folder: for A/B/C the result is A, and the old
    // recordings folder is looked for directly inside it.
    const auto documentsParent = getUserDocumentsFolder().getParentDirectory().getParentDirectory();
    const auto oldRecordings = documentsParent.getChildFile ("Velmora Recordings");
    // At most three folders get a line and a link, which keeps the notice short.
    const int listed = std::min (oldFolders.size(), 3);
    bool holdsRecordings = false;
    int total = 0;

    for (int i = 0; i < listed; ++i)
    {
        const auto& entry = oldFolders.getReference (i);
        c.drawHelpText (entry.folder.getFullPathName() + "  -  " + prefsFilesWord (entry.fileCount), c.left, c.width);
        holdsRecordings = holdsRecordings || entry.folder == oldRecordings;
    }

    // Counts the files of the whole list, not just the folders shown: with five old folders three
    // are listed, but the button names the files of all five.
    for (const auto& entry : oldFolders)
        total += entry.fileCount;

    c.drawHelpText (
        juce::String ("Move them in puts them in the folder above. A name already there keeps both (the "
                      "old one as \"(from old folder)\").")
            + (holdsRecordings ? " Takes you already used in a DAW project may need finding again there." : ""),
        c.left, c.width);
    c.y += c.smallGap;

    // The move button reads its armed state for 4 s; a repaint then turns the label back
    const double now = clock();
    // A time of 0 means not armed. 3999 ms after the first press the button is still armed, at
    // 4000 ms it no longer is; pressMoveThemIn tests the exact opposite, so the label and the
    // effect of a press agree.
    const bool armed = moveArmedTime > 0.0 && now - moveArmedTime < 4000.0;

    // The repaint is set 100 ms past the limit so that it finds the button disarmed: 1000 ms after
    // the press it is asked for in 3100 ms. Only a text pass schedules it, since that is the pass
    // that changes the label.
    if (armed && c.drawsText)
        repaintAfter (juce::jmax (1, (int) (4100.0 - (now - moveArmedTime))));

    // The label is read from the list at once, so the index must be valid when this is called.
    const auto showLink = [this] (int index)
    {
        // The folder's own name: on Linux there is no backslash to split a path at
        return PreferencesLink { "Show " + oldFolders.getReference (index).folder.getFileName(), [this, index]
                                 {
                                     // The list may have been rescanned and become shorter since
                                     // the link was drawn, so the index is checked again and the
                                     // folder is taken from the current list.
                                     if (index < oldFolders.size())
                                         openFolder (oldFolders.getReference (index).folder, false);
                                 } };
    };

    // The link asks for a second press while armed and names the number of files at stake. Its
    // action repaints the roll right away, so the changed label shows after the first press.
    c.drawLinkList ({ { armed ? "Click again to move " + prefsFilesWord (total) : juce::String ("Move them in"),
                        [this]
                        {
                            pressMoveThemIn();
                            roll.repaint();
                        } },
                      showLink (0) },
                    prefsNoticeYellow);

    if (listed >= 2)
    {
        // A second line of links for the remaining listed folders: two folders add one link here,
        // three add two.
        std::vector<PreferencesLink> more { showLink (1) };

        if (listed >= 3)
            more.push_back (showLink (2));

        c.drawLinkList (more, prefsNoticeYellow);
    }
}

// Moving files takes two presses. The first records the time and returns; a second within 4
// seconds does the move, and a later one counts as a first press again.
void RollPreferences::pressMoveThemIn()
{
    const double now = clock();

    if (moveArmedTime <= 0.0 || now - moveArmedTime >= 4000.0)
    {
        moveArmedTime = now;
        return;
    }

    // Disarmed before the move starts, so a further press has to arm the button again.
    moveArmedTime = 0.0;
    const int moved = moveOldDocumentFolders();
    // Makes the next text pass scan the disk again. The scan below is still needed at once,
    // because the message depends on whether anything was left behind.
    filesTabPaintTime = 0.0;
    oldFolders = scanOldDocumentFolders();
    oldFoldersScanTime = now;

    // A negative count means the move didn't take place because another instance is busy with it,
    // so this is tested before the list: leftover folders are to be expected then and don't mean
    // that files failed to move.
    if (moved < 0)
        ctx.services.showToast ("The folders are busy", "Another Velmora is moving them. Try again in a moment.", 0.0f);
    else if (oldFolders.isEmpty())
        ctx.services.showToast (juce::String (moved) + (moved == 1 ? " file moved in" : " files moved in"),
                                getUserDocumentsFolder().getFullPathName(), 0.0f);
    else
        ctx.services.showToast (juce::String (moved) + " moved - some files couldn't be moved",
                                "They may be open in another app. Show the old folder to see what's left.", 6.0f);
}

// With createFirst set, a missing folder is created before it is shown; an existing one is left as
// it is. Without an opener the call ends there.
void RollPreferences::openFolder (const juce::File& folder, bool createFirst)
{
    if (createFirst && ! folder.isDirectory())
        folder.createDirectory();

    if (folderOpener != nullptr)
        folderOpener (folder);
}

//==============================================================================
void RollPreferences::drawFooter (PreferencesPageContext& c)
{
    c.y += 12.0f * c.s;

    if (c.drawsText)
    {
        c.g.setColour (juce::Colour (0x18FFFFFF));
        c.g.fillRect (juce::Rectangle<float> (c.left, c.y, c.width, c.divider));
    }

    // The divider's thickness is added here and not in the guarded block, so the footer takes the
    // same height whether or not the line is painted.
    c.y += 9.0f * c.s + c.divider;

    // The plugin format is appended after a middle dot when there is a host and it reports one;
    // otherwise the line ends with the version.
    juce::String version = "Velmora v" + getBuildVersion();

    if (auto* host = ctx.rollHost)
        if (const auto format = host->preferences().getPluginFormatName(); format.isNotEmpty())
            version << juce::String::fromUTF8 ("  \xc2\xb7  ") << format;

    if (c.drawsText)
    {
        c.g.setColour (juce::Colour (0xFF475569));
        c.g.setFont (c.versionFont);
        c.g.drawText (version, juce::Rectangle<float> (c.left, c.y, c.width, c.versionLineHeight),
                      juce::Justification::centredLeft, true);
        // Kept in the layout by the text pass alone, so it holds the line as last drawn and a
        // measuring pass doesn't set it.
        layout.versionLine = version;
    }

    c.y += c.versionLineHeight;
}

} // namespace velmora::ui
