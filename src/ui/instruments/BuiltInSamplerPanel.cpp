/*
 * Paints the sampler panel's frame and header and routes pointer, wheel, key and file-drop input.
 * A paint stores the canvas mapping and the hit areas; the mouse handlers turn the pointer into
 * canvas units with that mapping and test those areas, so they answer to what was last drawn.
 * mouseDown starts at most one gesture, a marker drag, a waveform pan or a control drag, which
 * mouseDrag continues and mouseUp ends. Edits go straight to the engine, and a repaint then reads
 * them back.
 */
#include "ui/instruments/BuiltInSamplerPanel.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The settings gear on a 24-unit grid. */
constexpr const char* samplerGearIconPath =
    "M12.22 2h-.44a2 2 0 0 0-2 2v.18a2 2 0 0 1-1 1.73l-.43.25a2 2 0 0 1-2 0l-.15-.08a2 2 0 0 0-2.73.73l-.22.38a2 "
    "2 0 0 0 .73 2.73l.15.1a2 2 0 0 1 1 1.72v.51a2 2 0 0 1-1 1.74l-.15.09a2 2 0 0 0-.73 2.73l.22.38a2 2 0 0 0 "
    "2.73.73l.15-.08a2 2 0 0 1 2 0l.43.25a2 2 0 0 1 1 1.73V20a2 2 0 0 0 2 2h.44a2 2 0 0 0 2-2v-.18a2 2 0 0 1 "
    "1-1.73l.43-.25a2 2 0 0 1 2 0l.15.08a2 2 0 0 0 2.73-.73l.22-.39a2 2 0 0 0-.73-2.73l-.15-.08a2 2 0 0 "
    "1-1-1.74v-.5a2 2 0 0 1 1-1.74l.15-.09a2 2 0 0 0 .73-2.73l-.22-.38a2 2 0 0 0-2.73-.73l-.15.08a2 2 0 0 "
    "1-2 0l-.43-.25a2 2 0 0 1-1-1.73V4a2 2 0 0 0-2-2z M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0";

/** The inside of a box whose outline is drawn half a unit in, never below 0. */
juce::Rectangle<float> samplerOutlineArea (juce::Rectangle<float> r)
{
    // A 1-unit stroke is centred on its path, so half of it would fall outside the box. The 22 x
    // 22 gear at (922, 10) gives a 21 x 21 outline at (922.5, 10.5).
    return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}
} // namespace

BuiltInSamplerPanel::BuiltInSamplerPanel()
{
    // launchAsync returns before the user has picked a file and the lambda holds only a reference,
    // so the chooser must outlive this call.
    launchChooser =
        [] (juce::FileChooser& chooser, int chooserFlags, std::function<void (const juce::FileChooser&)> done)
    { chooser.launchAsync (chooserFlags, std::move (done)); };

    // Needed for grabKeyboardFocus in mouseDown to bring the focus here, and with it the space key
    // to keyPressed.
    setWantsKeyboardFocus (true);
    startTimer (50);
}

BuiltInSamplerPanel::~BuiltInSamplerPanel() { stopTimer(); }

// The panel keeps a bare pointer and does not own the engine, so pass null before the engine is
// destroyed: the timer and the mouse handlers use it between calls. With null, only the background
// is painted.
void BuiltInSamplerPanel::setSampler (engine::BuiltInSampler* newSampler)
{
    sampler = newSampler;
    repaint();
}

juce::Point<float> BuiltInSamplerPanel::toCanvas (juce::Point<float> p) const noexcept
{
    // Uses the mapping of the last paint, which is the identity before the first one. In a 1200 x
    // 600 component the scale is 1 and the x offset 120, so component x 130 is canvas x 10.
    return PanelCanvasMapping { viewScale, viewOffsetX, viewOffsetY }.toCanvas (p);
}

//==============================================================================
void BuiltInSamplerPanel::paint (juce::Graphics& g)
{
    // Emptied before any early return: mouseDown skips empty boxes, so a marker that this paint
    // does not draw cannot be grabbed at its old place.
    markerBounds.fill ({});

    if (getWidth() < 100)
        return;

    const float h = (float) getHeight();
    const auto mapping = PanelCanvasMapping::fit ((float) getWidth(), h, canvasWidth, canvasHeight);
    viewScale = mapping.scale;
    viewOffsetX = mapping.offsetX;
    viewOffsetY = mapping.offsetY;

    // Filled in component units before the transform is added, so the colour also covers the
    // strips beside and below the canvas. Everything after addTransform is in canvas units.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0c1120), 0.0f, juce::Colour (0xff090d18), h));
    g.fillAll();
    g.addTransform (mapping.toComponent());

    // Has to come before paintHeader and the row and card painters, which use the sampler without
    // testing it.
    if (sampler == nullptr)
        return;

    // The painters append to these lists. Without the clearing they would grow with every timer
    // repaint and keep outdated areas.
    choiceRegions.clear();
    knobRegions.clear();
    paintHeader (g);

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    waveBounds = { 10.0f, 44.0f, 940.0f, 100.0f };
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRoundedRectangle (waveBounds, 6.0f);

    // While a file hovers, the hint replaces everything below the header, and the early return
    // leaves the knob, choice and marker areas empty.
    if (dragHover)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x26));
        g.fillRoundedRectangle (waveBounds, 6.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (waveBounds, 6.0f, 2.0f);
        g.setFont (uiScaledFont (makeUiFontSemiBold (14.0f)));
        g.drawText ("Drop sample here", waveBounds, juce::Justification::centred, false);
        return;
    }

    paintWaveView (g);
    paintSampleRows (g);
    paintEnvelopeCard (g);
    paintFilterCard (g);
}

void BuiltInSamplerPanel::paintHeader (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    const auto accent = juce::Colour (themes.getAccentColour());

    loadButtonBounds = { 12.0f, 9.0f, 55.0f, 24.0f };
    g.setColour (accent.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (loadButtonBounds, 4.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (loadButtonBounds, 4.0f, 1.0f);
    g.setColour (accent);
    g.setFont (uiScaledFont (makeUiFontSemiBold (10.0f)));
    g.drawText ("LOAD", loadButtonBounds.toNearestInt(), juce::Justification::centred, true);

    g.setFont (uiScaledFont (makeUiFont (12.0f)));
    const juce::Rectangle<float> nameArea (83.0f, 5.0f, 533.0f, 32.0f);

    if (sampler->hasSample())
    {
        g.setColour (juce::Colour (themes.getTextColour()));
        g.drawText (sampler->getSampleName(), nameArea, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (juce::Colour (themes.getSecondaryTextColour()));
        g.drawText ("No sample loaded", nameArea, juce::Justification::centredLeft, true);
    }

    // Tab 1 is this panel's own. The strip writes four rectangles through the bare pointer, so
    // tabBounds must hold at least engineTabCount entries.
    drawEngineTabStrip (g, 626.0f, 9.0f, 1, uiScaledFont (makeLabelFontSemiBold (11.0f)), tabBounds.data());

    gearBounds = { 922.0f, 10.0f, 22.0f, 22.0f };
    // hoverPos starts at (-100, -100), so nothing is lit before the pointer first moves over the
    // panel.
    const bool hovered = hoverPos.x >= 922.0f && hoverPos.x < 944.0f && hoverPos.y >= 10.0f && hoverPos.y < 32.0f;
    g.setColour (juce::Colour (hovered ? 0x2effffffu : 0x10ffffffu));
    g.fillRoundedRectangle (gearBounds, 6.0f);
    g.setColour (juce::Colour (0x24ffffff));
    g.drawRoundedRectangle (samplerOutlineArea (gearBounds), 6.0f, 1.0f);
    drawIconPath (g, samplerGearIconPath, gearBounds.reduced (4.5f), hovered ? 0xffffffffu : 0xff8fa0b5u, 1.8f);
}

//==============================================================================
void BuiltInSamplerPanel::mouseMove (const juce::MouseEvent& e)
{
    // JUCE sends mouseDrag instead while a button is down, so hoverPos stays where the drag began
    // and a dragged knob keeps its highlight.
    hoverPos = toCanvas (e.position);
    repaint();
}

// The first area hit takes the click, so the order of the tests decides where areas overlap.
void BuiltInSamplerPanel::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto c = toCanvas (e.position);

    if (loadButtonBounds.contains (c))
    {
        if (sampler != nullptr)
            showLoadChooser();
        return;
    }

    // Tested before the null check because changing tabs needs no engine. A click on the sampler's
    // own tab is swallowed.
    for (int tab = 0; tab < (int) tabBounds.size(); ++tab)
    {
        if (tabBounds[(size_t) tab].contains (c))
        {
            if (tab != 1 && onEngineTabSelected)
                onEngineTabSelected (tab);
            return;
        }
    }

    if (sampler == nullptr)
        return;

    if (gearBounds.contains (c))
    {
        showGearMenu();
        return;
    }

    if (rootBoxBounds.contains (c))
    {
        showNoteMenu();
        return;
    }

    if (filterToggleBounds.contains (c))
    {
        sampler->setFilterOn (! sampler->getSettings().getFilterOn());
        repaint();
        return;
    }

    // The crossfade handle lies inside the loop end line's box: the smaller target is tested first, else it could
    // never be grabbed
    for (const size_t i : { (size_t) 4, (size_t) 0, (size_t) 1, (size_t) 2, (size_t) 3 })
    {
        const auto& box = markerBounds[i];

        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f && box.contains (c))
        {
            // The box order follows SamplerMarkerDrag, shifted by one because 0 means no drag: box
            // 0 is playStart, box 4 is crossfade.
            markerDrag = (SamplerMarkerDrag) (i + 1);
            return;
        }
    }

    // Comes after the markers, which lie on the waveform; otherwise every press on one would start
    // a pan.
    if (waveBounds.contains (c))
    {
        panning = true;
        panStartX = c.x;
        panStartView = viewStart;
        return;
    }

    for (const auto& region : knobRegions)
    {
        if (region.bounds.contains (c))
        {
            // Pressing a knob changes nothing yet; only a drag does.
            activeControl = region.id;
            dragLastY = c.y;
            return;
        }
    }

    for (const auto& region : choiceRegions)
    {
        if (region.bounds.contains (c))
        {
            const int id = region.id;
            // A choice acts on the press. Its id is kept as the active control, but
            // adjustParameter ignores choice ids, so dragging on does nothing.
            clickChoice (id);
            repaint();
            activeControl = id;
            dragLastY = c.y;
            return;
        }
    }
}

void BuiltInSamplerPanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto c = toCanvas (e.position);

    if (panning || markerDrag != SamplerMarkerDrag::none)
    {
        dragWaveform (e, c);
        return;
    }

    if (activeControl < 0)
        return;

    // Moves under 2 units are not lost: dragLastY stays put until the distance is reached. Canvas
    // y grows downwards, so going from 300 to 290 gives +10, which raises the level by 1.5 dB.
    if (std::abs (dragLastY - c.y) >= 2.0f)
    {
        const float amount = dragLastY - c.y;
        dragLastY = c.y;
        adjustParameter (activeControl, amount);
    }
}

void BuiltInSamplerPanel::mouseUp (const juce::MouseEvent&)
{
    activeControl = -1;
    markerDrag = SamplerMarkerDrag::none;
    panning = false;
}

void BuiltInSamplerPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (sampler == nullptr)
        return;

    const auto c = toCanvas (e.position);

    if (waveBounds.contains (c))
    {
        zoomWaveform (c, wheel.deltaY);
        return;
    }

    for (const auto& region : knobRegions)
    {
        if (region.bounds.contains (c))
        {
            // A wheel delta of 0.25 counts as a drag of 10 units upwards.
            adjustParameter (region.id, wheel.deltaY * 40.0f);
            return;
        }
    }
}

// Returning true consumes the key; false lets JUCE offer it to the parent components. With the
// setting off, the space bar is swallowed here; with it on, the enclosing plug-in editor decides.
bool BuiltInSamplerPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    if (! getAppSettings().getBool ("synthSpaceLock"))
        return true;

    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor->keyPressed (key);

    return false;
}

//==============================================================================
bool BuiltInSamplerPanel::isSampleFile (const juce::String& path)
{
    // The extension comes from juce::File, so a dot in a folder name never counts
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    // Only the name is examined, in lower case, so "KICK.WAV" passes without the file being
    // opened.
    return extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac"
           || extension == ".ogg" || extension == ".mp3";
}

bool BuiltInSamplerPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (isSampleFile (file))
            return true;

    return false;
}

void BuiltInSamplerPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void BuiltInSamplerPanel::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void BuiltInSamplerPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // Reset before the null check, else the drop hint would stay up in place of the waveform.
    dragHover = false;

    if (sampler == nullptr)
        return;

    // One sample fits, so the first suitable file wins: of notes.txt, a.wav and b.wav, a.wav is
    // loaded.
    for (const auto& file : files)
    {
        if (isSampleFile (file))
        {
            loadFile (juce::File (file));
            break;
        }
    }

    repaint();
}

void BuiltInSamplerPanel::loadFile (const juce::File& file)
{
    // An unreadable file leaves the previous sample in place; the panel shows what the engine reports
    juce::String error;
    sampler->loadSampleFile (file, error);
    repaint();
}

void BuiltInSamplerPanel::timerCallback()
{
    if (sampler != nullptr && isVisible())
        repaint();
}

} // namespace velmora::ui
