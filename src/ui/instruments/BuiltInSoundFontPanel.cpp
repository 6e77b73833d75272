/*
 * Paints the SoundFont panel's header and preset list and handles its mouse, file drop, file
 * chooser and gear menu. A paint stores the canvas mapping and the boxes it drew; the mouse
 * handlers convert their position with that mapping and test those boxes, so layout and hit
 * testing stay in step. A press may set dragMode, which mouseDrag follows and mouseUp clears.
 * Chosen and dropped files both end in loadSoundFontFile. The player pointer may be null, so entry
 * points test it before use, and a timer repaints to show changes made outside the panel.
 */
#include "ui/instruments/BuiltInSoundFontPanel.h"

#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/settings/ThemeManager.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float soundFontRowHeight = 22.0f;

/** A dropped path that names a .sf2 file (any case); a folder whose name ends in ".sf2" is none. */
bool isSoundFontPath (const juce::String& path)
{
    // The extension is tested first, so the disk is asked only about paths that already end in
    // .sf2.
    const juce::File file (path);
    return file.hasFileExtension (".sf2") && ! file.isDirectory();
}

/** The rectangle rounded to whole units, its width never below 0, for text drawn with ellipsis. */
juce::Rectangle<int> soundFontTextBox (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::jmax (0, juce::roundToInt (w)), juce::roundToInt (h) };
}
} // namespace

//==============================================================================
void drawSoundFontPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, juce::uint32 colour,
                        bool active)
{
    const juce::Colour c (colour);

    if (active)
    {
        // The cast picks the overload that takes alpha from 0 to 255; 0x33 is 51, or 20 percent.
        g.setColour (c.withAlpha ((juce::uint8) 0x33));
        g.fillRoundedRectangle (r, 4.0f);
    }

    g.setColour (c.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (c);
    g.setFont (uiScaledFont (makeUiFontSemiBold (10.0f)));
    g.drawText (label, r.toNearestInt(), juce::Justification::centred, true);
}

void drawSoundFontSectionHeader (juce::Graphics& g, float x, float y, const juce::String& title, juce::uint32 colour,
                                 float width)
{
    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (x, y + 2.0f, 3.0f, 10.0f, 1.5f);

    const auto font = uiScaledFont (makeLabelFontSemiBold (10.5f));
    g.setFont (font);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.drawText (title, juce::Rectangle<int> ((int) x + 10, (int) y, 160, 14), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0x14ffffff));
    // The title starts at x + 10, so adding its measured width and 16 leaves a gap of 6 before the
    // rule. The width must come from the same scaled font that drew the title.
    g.drawLine (x + font.getStringWidthFloat (title) + 16.0f, y + 7.0f, x + width, y + 7.0f, 1.0f);
}

//==============================================================================
BuiltInSoundFontPanel::BuiltInSoundFontPanel()
{
    // The chooser is kept in a member because launchAsync returns at once and the object must
    // outlive the open dialog. Opening another chooser replaces it. A dismissed dialog passes on
    // an empty File.
    chooseFile = [this] (const juce::String& title, const juce::String& pattern, ChooserResult done)
    {
        fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern, true);
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [done = std::move (done)] (const juce::FileChooser& chooser)
                                  { done (chooser.getResult()); });
    };

    setWantsKeyboardFocus (true);
    // 66 ms gives about 15 ticks a second.
    startTimer (66);
}

BuiltInSoundFontPanel::~BuiltInSoundFontPanel()
{
    // The timer stops first so that no tick reaches a half-destroyed panel. Clearing the master
    // reference then turns the weak references held by the chooser and menu callbacks null, before
    // the chooser itself goes.
    stopTimer();
    masterReference.clear();
    fileChooser.reset();
}

// The panel does not own the player. The timer and the handlers use the pointer until it is
// replaced, so pass null here before the player is destroyed.
void BuiltInSoundFontPanel::setPlayer (SoundFontPlayer* newPlayer)
{
    player = newPlayer;
    repaint();
}

// Uses the scale and offsets stored by the last paint; until the first paint they are 1 and 0.
juce::Point<float> BuiltInSoundFontPanel::toCanvas (juce::Point<float> p) const noexcept
{
    return PanelCanvasMapping { viewScale, viewOffsetX, viewOffsetY }.toCanvas (p);
}

void BuiltInSoundFontPanel::loadSoundFontFile (const juce::File& file)
{
    if (player == nullptr)
        return;

    juce::String error;

    if (player->loadFile (file, error))
        statusText.clear();
    else
        statusText = "Could not load: " + error;

    // Reached after success and failure alike, so the list starts from its first preset either
    // way.
    scrollOffset = 0;
    repaint();
}

void BuiltInSoundFontPanel::openLoadChooser()
{
    if (player == nullptr || ! chooseFile)
        return;

    // The answer comes later, when the panel may be gone, hence the weak reference. An empty File
    // means the dialog was dismissed, and existsAsFile also turns away folders and files deleted
    // meanwhile. The player is tested again in loadSoundFontFile, since it may have changed too.
    chooseFile ("Load SoundFont", "*.sf2",
                [safe = juce::WeakReference<BuiltInSoundFontPanel> (this)] (const juce::File& chosen)
                {
                    if (safe == nullptr || chosen == juce::File() || ! chosen.existsAsFile())
                        return;
                    safe->loadSoundFontFile (chosen);
                });
}

//==============================================================================
void BuiltInSoundFontPanel::paint (juce::Graphics& g)
{
    // A panel this narrow draws nothing and keeps the mapping and boxes of the paint before.
    if (getWidth() < 100)
        return;

    const float h = (float) getHeight();
    const auto mapping = PanelCanvasMapping::fit ((float) getWidth(), h, canvasWidth, canvasHeight);
    viewScale = mapping.scale;
    viewOffsetX = mapping.offsetX;
    viewOffsetY = mapping.offsetY;

    // The background is filled before the transform is added, so it also covers the margins around
    // the scaled canvas. Everything drawn after addTransform is in canvas units.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0c1120), 0.0f, juce::Colour (0xff090d18), h));
    g.fillAll();
    g.addTransform (mapping.toComponent());

    if (player == nullptr)
        return;

    const auto accent = getThemeManager().getAccentColour();
    paintHeader (g, accent);
    drawSoundFontSectionHeader (g, 10.0f, 46.0f, "PRESETS", accent, 560.0f);
    paintPresetList (g, accent);
    paintControls (g, accent);
}

void BuiltInSoundFontPanel::paintHeader (juce::Graphics& g, juce::uint32 accent)
{
    loadButtonBounds = { 12.0f, 9.0f, 55.0f, 24.0f };
    drawSoundFontPill (g, loadButtonBounds, "LOAD", accent, true);

    const bool loaded = player->isLoaded();
    auto& theme = getThemeManager();
    g.setFont (uiScaledFont (makeUiFont (12.0f)));
    g.setColour (juce::Colour (loaded ? theme.getTextColour() : theme.getSecondaryTextColour()));
    g.drawText (loaded ? player->getFontName() : juce::String ("No SoundFont loaded"),
                juce::Rectangle<int> (77, 5, 539, 32), juce::Justification::centredLeft, true);

    // Without a callback the tab boxes are emptied; an empty rectangle contains no point, so
    // mouseDown finds no tab. The 2 is this panel's own tab index, the one mouseDown does not
    // report.
    if (onEngineTabSelected)
        drawEngineTabStrip (g, 626.0f, 9.0f, 2, uiScaledFont (makeLabelFontSemiBold (11.0f)), tabBounds.data());
    else
        tabBounds.fill ({});

    gearBounds = { 922.0f, 10.0f, 22.0f, 22.0f };
    drawBuiltInGearButton (g, gearBounds, gearBounds.contains (hoverPos));
}

// Places the thumb on a track inset by 4 at both ends of the list. With 128 presets and 23 rows
// the track is 524 - 8 = 516 and the thumb 23 * 516 / 128 = 92.7 high. At the last offset, 105,
// its top is 491.3 and its bottom 584, which is 4 above the list's end.
juce::Rectangle<float> BuiltInSoundFontPanel::thumbFor (int presetCount) const
{
    const auto& list = presetListBounds;
    const int v = visibleRows;

    // Returning here when every row fits also keeps presetCount - v, the divisor below, above
    // zero.
    if (v >= presetCount || presetCount <= 0)
        return {};

    const float track = list.getHeight() - 8.0f;
    // The minimum of 18 keeps the thumb easy to grab; with 23 rows it takes over from 660 presets
    // on.
    const float thumbHeight = juce::jmax ((float) v * track / (float) presetCount, 18.0f);
    const float top = (float) scrollOffset * (track - thumbHeight) / (float) (presetCount - v) + list.getY() + 4.0f;
    return { list.getRight() - 7.0f, top, 4.0f, thumbHeight };
}

juce::Rectangle<float> BuiltInSoundFontPanel::getScrollThumbBounds() const
{
    return player != nullptr && player->isLoaded() ? thumbFor (player->getPresetCount()) : juce::Rectangle<float>();
}

// The inverse of thumbFor: y is the wanted top of the thumb, not the pointer. With 128 presets, y
// 152.7 lies 0.2 of the way along the 423.3 units of travel and gives offset 21. Both methods must
// use the same insets, or the thumb would drift from the pointer.
void BuiltInSoundFontPanel::scrollToThumbY (float y, int presetCount)
{
    const int v = visibleRows;

    // Also catches a count of 0, passed when the font is unloaded during a drag, because
    // visibleRows is at least 1.
    if (v >= presetCount)
        return;

    const auto thumb = thumbFor (presetCount);
    const float track = presetListBounds.getHeight() - 8.0f;
    const float u =
        juce::jlimit (0.0f, 1.0f, (y - presetListBounds.getY() - 4.0f) / juce::jmax (track - thumb.getHeight(), 1.0f));
    scrollOffset = juce::jlimit (0, presetCount - v, juce::roundToInt (u * (float) (presetCount - v)));
}

void BuiltInSoundFontPanel::paintPresetList (juce::Graphics& g, juce::uint32 accent)
{
    presetListBounds = { 10.0f, 64.0f, 560.0f, 524.0f };
    const auto& list = presetListBounds;
    // Cleared before the early return below, so an empty list leaves no rows from an earlier
    // paint.
    presetRowBounds.clear();

    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (list, 6.0f);
    g.setColour (juce::Colour (dragHover ? accent : 0xff27324au));
    g.drawRoundedRectangle (list, 6.0f, dragHover ? 2.0f : 1.0f);

    rowHeight = soundFontRowHeight;
    // 524 / 22 is 23.8, cut to 23, so only whole rows are drawn and the strip under the last one
    // stays blank.
    visibleRows = juce::jmax (1, (int) (list.getHeight() / rowHeight));

    const int n = player->isLoaded() ? player->getPresetCount() : 0;

    if (n <= 0)
    {
        g.setFont (uiScaledFont (makeUiFont (13.0f)));
        g.setColour (juce::Colour (getThemeManager().getSecondaryTextColour()));
        g.drawText (dragHover ? "Drop the .sf2 here" : "Drag & drop a .sf2 here, or click LOAD", list.toNearestInt(),
                    juce::Justification::centred, true);
        return;
    }

    // The font can change without this panel being told, so the offset is brought back into range
    // before it is used as a preset index.
    scrollOffset = juce::jlimit (0, juce::jmax (0, n - visibleRows), scrollOffset);
    const bool scrollbar = n > visibleRows;
    const int selected = player->getSelectedPreset();

    {
        // The clip ends with this block, so it does not apply to the scrollbar drawn after it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (list.getSmallestIntegerContainer());
        g.setFont (uiScaledFont (makeUiFont (11.5f)));

        for (int r = 0; r < visibleRows && scrollOffset + r < n; ++r)
        {
            const int i = scrollOffset + r;
            const float x0 = list.getX() + 1.0f, y0 = list.getY() + 1.0f + (float) r * rowHeight;
            const juce::Rectangle<float> row (x0, y0, list.getWidth() - 2.0f, rowHeight);
            const float right = x0 + list.getWidth() - 2.0f;
            presetRowBounds.push_back (row);

            // With a scrollbar, the right-hand 14 units belong to it, as in mouseDown, so a row
            // lights up only where a press would select it.
            const bool hovered = row.contains (hoverPos) && hoverPos.x < list.getRight() - (scrollbar ? 14.0f : 0.0f);
            const juce::Rectangle<float> highlight (x0 + 1.0f, y0 + 1.0f, list.getWidth() - 4.0f, 20.0f);
            juce::uint32 numberColour = 0xff5b6c84;

            if (i == selected)
            {
                g.setColour (juce::Colour (accent).withMultipliedAlpha (0.18f));
                g.fillRoundedRectangle (highlight, 4.0f);
                numberColour = accent;
            }
            else if (hovered)
            {
                g.setColour (juce::Colour (0x10ffffff));
                g.fillRoundedRectangle (highlight, 4.0f);
            }

            g.setColour (juce::Colour (numberColour));
            // Shows the zero-based index in at least three digits: preset 7 reads 007.
            g.drawText (juce::String (i).paddedLeft ('0', 3),
                        soundFontTextBox (x0 + 10.0f, y0, right - x0 - 10.0f, rowHeight),
                        juce::Justification::centredLeft, true);
            g.setColour (juce::Colour (i == selected ? 0xffffffffu : 0xffcbd5e1u));
            g.drawText (player->getPresetName (i), soundFontTextBox (x0 + 48.0f, y0, right - x0 - 48.0f, rowHeight),
                        juce::Justification::centredLeft, true);
        }
    }

    if (scrollbar)
    {
        g.setColour (juce::Colour (dragMode == SoundFontDragMode::presetScrollbar ? 0x60ffffffu : 0x30ffffffu));
        g.fillRoundedRectangle (thumbFor (n), 2.0f);
    }
}

//==============================================================================
void BuiltInSoundFontPanel::mouseMove (const juce::MouseEvent& e)
{
    // Kept in canvas units because paint compares it with canvas boxes.
    hoverPos = toCanvas (e.position);
    repaint();
}

void BuiltInSoundFontPanel::mouseExit (const juce::MouseEvent&)
{
    // A point outside the canvas, so no box counts as hovered.
    hoverPos = { -1.0f, -1.0f };
    repaint();
}

void BuiltInSoundFontPanel::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto p = toCanvas (e.position);
    hoverPos = p;

    if (loadButtonBounds.contains (p))
    {
        openLoadChooser();
        return;
    }

    // Tabs are handled before the null test, so the user can switch engine even when no player is
    // set. A press on this panel's own tab is used up without a call.
    for (int i = 0; i < (int) tabBounds.size(); ++i)
    {
        if (! tabBounds[(size_t) i].contains (p))
            continue;
        if (i != 2 && onEngineTabSelected)
            onEngineTabSelected (i);
        return;
    }

    if (player == nullptr)
        return;

    if (gearBounds.contains (p))
    {
        showGearMenu();
        return;
    }

    // True means a control took the press, so the list must not see it.
    if (pressControls (p))
        return;

    const int n = player->isLoaded() ? player->getPresetCount() : 0;

    if (n <= 0 || ! presetListBounds.contains (p))
        return;

    const auto& list = presetListBounds;

    if (visibleRows < n && p.x >= list.getRight() - 14.0f)
    {
        const auto thumb = thumbFor (n);
        // A press on the thumb keeps its distance from the thumb's top, so the thumb does not
        // jump: pressed 32 below the top at y 100, it has its top at 78 once the pointer reaches
        // 110. A press elsewhere on the strip centres the thumb on the pointer.
        scrollGrabOffset =
            p.y >= thumb.getY() && p.y <= thumb.getBottom() ? p.y - thumb.getY() : thumb.getHeight() / 2.0f;
        dragMode = SoundFontDragMode::presetScrollbar;
        scrollToThumbY (p.y - scrollGrabOffset, n);
        repaint();
        return;
    }

    // Uses the same 1 unit inset as the painted rows. The floor matters at the top edge: y 64.5
    // gives -0.02, which becomes -1 and is rejected, while a plain cast would give row 0.
    const int row = (int) std::floor ((p.y - list.getY() - 1.0f) / rowHeight);

    if (row < 0)
        return;

    const int i = row + scrollOffset;

    // The first test rejects the space under a short list, the second the strip below the last
    // whole row, where no preset is drawn.
    if (i < n && row < visibleRows)
    {
        player->selectPreset (i);
        repaint();
    }
}

void BuiltInSoundFontPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == SoundFontDragMode::none || player == nullptr)
        return;

    const auto p = toCanvas (e.position);

    if (dragMode == SoundFontDragMode::presetScrollbar)
        scrollToThumbY (p.y - scrollGrabOffset, player->isLoaded() ? player->getPresetCount() : 0);
    else if (dragMode == SoundFontDragMode::smoothness)
        setSmoothnessFromX (p.x);
    else
        dragKnobTo (p);

    repaint();
}

void BuiltInSoundFontPanel::mouseUp (const juce::MouseEvent&)
{
    // repaint only marks the area for later, so the paint that follows already sees the mode
    // cleared below and draws the thumb in its resting shade.
    if (dragMode == SoundFontDragMode::presetScrollbar)
        repaint();
    dragMode = SoundFontDragMode::none;
}

void BuiltInSoundFontPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (player == nullptr || ! player->isLoaded() || ! presetListBounds.contains (toCanvas (e.position)))
        return;

    const int n = player->getPresetCount();
    // Each event moves three rows, however large deltaY is, and the offset stops at both ends of
    // the list.
    scrollOffset = juce::jlimit (0, juce::jmax (0, n - visibleRows), scrollOffset + (wheel.deltaY > 0.0f ? -3 : 3));
    repaint();
}

//==============================================================================
bool BuiltInSoundFontPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (isSoundFontPath (f))
            return true;
    return false;
}

void BuiltInSoundFontPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void BuiltInSoundFontPanel::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void BuiltInSoundFontPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop also ends the drag, so the highlight goes even if none of the files can be used.
    dragHover = false;

    for (const auto& f : files)
    {
        // The first .sf2 in the list is loaded and the rest are ignored.
        if (isSoundFontPath (f))
        {
            loadSoundFontFile (juce::File (f));
            return;
        }
    }

    repaint();
}

//==============================================================================
juce::PopupMenu BuiltInSoundFontPanel::buildGearMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Reset controls  (level 0 dB, pressure off, bend Auto, Resample, Smooth)");
    menu.addItem (2, "Unload SoundFont", player != nullptr && player->isLoaded());
    return menu;
}

void BuiltInSoundFontPanel::showGearMenu()
{
    // Scale first, then offset, the reverse of toCanvas. At scale 2 with offsets 0 and 10 the gear
    // box lands at 1844, 30 and is 44 wide. The menu needs screen coordinates, hence
    // localAreaToGlobal.
    const auto area =
        gearBounds.transformedBy (juce::AffineTransform::scale (viewScale).translated (viewOffsetX, viewOffsetY));
    buildGearMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (area.toNearestInt())),
        [safe = juce::WeakReference<BuiltInSoundFontPanel> (this)] (int result)
        {
            if (safe != nullptr)
                safe->handleGearMenuResult (result);
        });
}

// The menu answers later, so player and font are tested again here. A dismissed menu gives 0,
// which matches neither branch.
void BuiltInSoundFontPanel::handleGearMenuResult (int result)
{
    if (player != nullptr)
    {
        if (result == 1)
        {
            player->setLevelDb (0.0);
            player->setPressureAmount (0.0);
            player->setBendAuto (true);
            player->setPitchMode (SoundFontPlayer::PitchMode::resample);
            player->setBendsMode (SoundFontPlayer::BendsMode::smooth);
            // 50 ms is the left end of the SMOOTHNESS track.
            player->setCrossfadeMs (50.0);
        }
        else if (result == 2 && player->isLoaded())
        {
            player->unload();
        }
    }

    repaint();
}

void BuiltInSoundFontPanel::timerCallback()
{
    // Runs on every tick, even while the panel is hidden; only the repaint depends on visibility.
    if (player != nullptr)
        player->pruneRetiredFonts();

    if (isVisible())
        repaint();
}

} // namespace velmora::ui
