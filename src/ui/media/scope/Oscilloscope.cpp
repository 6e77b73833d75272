/*
 * Runs a visualiser window: mouse gestures, menus and a timer change its settings, while signal
 * analysis and the sand plate are left to two helpers it owns. Each timer callback on a showing
 * window passes a copy of the settings to the analysis, and a gate then decides whether to
 * repaint. Presses are tested against the rectangles kept in hits; one that starts a gesture sets
 * a flag in drag, which mouseDrag reads and mouseUp clears. While locked, the window hands
 * ordinary presses and drags to its parent component instead.
 */
#include "ui/media/scope/Oscilloscope.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/ScopeTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Within this angle of straight up or straight down, an orbit drag snaps to the pole.
constexpr float oscPoleSnapRadians = 0.05235988f; // 3 degrees
constexpr int oscForwardDown = 0, oscForwardDrag = 1, oscForwardUp = 2;

processor::ScopeTransport oscReadTransport (processor::EditorSide& p)
{
    return processor::ScopeTransport::read (p.getTransport(), p.getCurrentSampleRate());
}
} // namespace

// Empties the rectangles of controls that depend on the mode, so that a control not laid out again
// cannot be hit: an empty rectangle contains no point. The bounds of the close button, swatch,
// mode button, view and grip are left alone.
void Oscilloscope::HitAreas::clearStrip() noexcept
{
    sourceButtonBounds.fill ({});
    snapButtonBounds.fill ({});
    followButtonBounds.fill ({});
    xySliderBounds.fill ({});
    cymaticsSliderBounds.fill ({});
    syncButtonBounds = spinBarBounds = sustainBounds = fadeBarBounds = learnButtonBounds = {};
}

Oscilloscope::Oscilloscope (processor::EditorSide& p)
    : processor (p)
    , cymaticsPlate (std::make_unique<CymaticsPlate>())
    , analysis (std::make_unique<OscilloscopeAnalysis>())
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    analysis->copyTransport (oscReadTransport (p));
}

// Stops the timer before the members go, since timerCallback uses both the analysis and the plate.
Oscilloscope::~Oscilloscope() { stopTimer(); }

float Oscilloscope::getScale() { return 1.0f; } // it shows over the roll, inside the editor's transform

juce::Colour Oscilloscope::getAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// Mode 2 has no name of its own and falls to Wave like mode 0. showModeMenu passes id - 1 here, so
// these numbers and the menu ids must stay in step.
const char* Oscilloscope::modeName (int m)
{
    switch (m)
    {
        case 1:
            return "XY";
        case 3:
            return "Groove";
        case 4:
            return "Chord";
        case 5:
            return "Cymatics";
        default:
            return "Wave";
    }
}

//==============================================================================
juce::Rectangle<int> Oscilloscope::constrainBounds (juce::Rectangle<int> r) const
{
    const auto* parent = getParentComponent();

    if (parent == nullptr)
        return r;

    const float s = getScale();
    // Sets how much of the window must stay inside the parent, 80 by 32 with controls and 40 by 40
    // without. A window 300 wide in a parent 1000 wide can thus have x from 80 - 300 = -220 up to
    // 920.
    int keepX = controlsHidden ? (int) (40.0f * s) : (int) (80.0f * s);
    int keepY = controlsHidden ? (int) (40.0f * s) : (int) (32.0f * s);
    // A window smaller than the margin has to stay inside by its whole size.
    keepX = std::min (keepX, r.getWidth());
    keepY = std::min (keepY, r.getHeight());
    const int x = std::max (std::min (r.getX(), parent->getWidth() - keepX), keepX - r.getWidth());
    // With controls shown the top edge may not go above the parent's; with them hidden it may, as
    // long as keepY pixels remain in view.
    const int y =
        std::max (std::min (r.getY(), parent->getHeight() - keepY), controlsHidden ? keepY - r.getHeight() : 0);
    return r.withPosition (x, y);
}

void Oscilloscope::setLockedFrequency (float hz) { lockedFrequency = hz; }

// Takes one note per arming and then disarms, so later focus changes do not replace it. Note 69
// gives 440 Hz and note 57, twelve lower, gives 220. Source 1 is selected so that the learned
// pitch is used at once.
void Oscilloscope::learnNote (int noteId, int noteNumber)
{
    if (! learnArmed)
        return;

    learnedNoteId = noteId;
    learnedNoteNumber = noteNumber;
    lockedFrequency = (float) (440.0 * std::pow (2.0, (noteNumber - 69) / 12.0));
    learnArmed = false;
    pitchSource = 1;
    repaint();
}

// Maps a position on the bar to a synced division or a free speed, depending on spinSync. A bar
// without width is ignored, which also avoids dividing by zero.
void Oscilloscope::setSpinFromBar (float x)
{
    const auto bar = hits.spinBarBounds;

    if (bar.getWidth() <= 0.0f)
        return;

    const float f = juce::jlimit (0.0f, 1.0f, (x - bar.getX()) / bar.getWidth());

    // Splits the bar into five equal parts; the right end gives floor (5.0) = 5 and is clamped to
    // 4.
    if (spinSync)
        spinSyncDivision = juce::jlimit (0, 4, (int) std::floor (5.0f * f));
    else
        spinSpeed = (f < 0.03f ? 0.0f : f) * 0.02f;

    repaint();
}

void Oscilloscope::setXYControl (int index, float fraction)
{
    const float f = juce::jlimit (0.0f, 1.0f, fraction);

    switch (index)
    {
        case 0:
            xyOffsetMs = 10.0f * f;
            break;
        case 1:
            // Persistence stops at 0.98, short of 1.
            xyPersist = 0.98f * f;
            break;
        case 2:
            xyGlow = 4.0f * f;
            break;
        default:
            return;
    }

    repaint();
}

// The plate marks its images for renewal, but they are rendered in its next tick; this repaint
// alone shows the new slider position with the old sand.
void Oscilloscope::setCymaticsControl (int index, float fraction)
{
    cymaticsPlate->applyControl (index, fraction);
    repaint();
}

// Repaints while something is going on, then once more after it ends, then not at all until the
// next activity. The extra repaint clears what the last active frame left, such as a hover state.
void Oscilloscope::repaintIfNeeded (bool changed)
{
    const bool hover = isMouseOverOrDragging (true) || isMouseOver (true);
    const bool structural =
        changed || mode != gate.mode || controlsHidden != gate.controlsHidden || getBounds() != gate.bounds;
    // Updated after structural has been computed, because that compares with the values of the
    // previous call.
    gate.mode = mode;
    gate.controlsHidden = controlsHidden;
    gate.bounds = getBounds();

    // Testing the previous hover as well gives one more full repaint after the pointer leaves.
    if (hover || structural || gate.hover || colourPickerOpen || drag.orbiting || drag.draggingFade || drag.draggingSpin
        || learnArmed || drag.draggingCymaticsSlider >= 0 || analysis->getTraceColour() != gate.traceColour)
    {
        gate.idleRepaints = 0;
        repaint();
    }
    else if (gate.idleRepaints == 0)
    {
        gate.idleRepaints = 1;
        repaint();
    }

    // Stored last, since the test above needs the hover state and trace colour of the previous
    // call.
    gate.hover = hover;
    gate.traceColour = analysis->getTraceColour();
}

double Oscilloscope::nowMs() const { return juce::Time::getMillisecondCounterHiRes(); }

float Oscilloscope::getSpinPhase()
{
    return analysis->getSpinPhase (oscReadTransport (processor), spinSyncDivision, nowMs());
}

juce::Colour Oscilloscope::getVolumeColour (float start, float length) const
{
    return analysis->getVolumeColour (start, length, getAccent());
}

// Follows the pitch source: 0 reads the detected pitch, and 1 the MIDI pitch, or the locked one
// when MIDI gives 20 Hz or less. Other sources return 0.
float Oscilloscope::getReadoutFrequency() const
{
    if (pitchSource == 0)
        return analysis->getDetectedFrequency();

    if (pitchSource == 1)
        return analysis->getMidiFrequency() > 20.0f ? analysis->getMidiFrequency() : lockedFrequency;

    return 0.0f;
}

// Averages at least one sample, even for a count of 0, and returns 0 while the ring does not have
// its full size.
float Oscilloscope::computeRms (float start, float count) const
{
    const int n = std::max (1, (int) count);
    const int first = (int) start;
    const auto& ring = analysis->getSampleRing();
    double sum = 0.0;

    if (ring.size() != (size_t) ringSize)
        return 0.0f;

    for (int i = 0; i < n; ++i)
    {
        // Wraps positions on both sides of the ring. In C++ the remainder of a negative number is
        // negative, so -3 becomes ringSize - 3 only through the added ringSize.
        const int index = ((first + i) % ringSize + ringSize) % ringSize;
        const double v = ring[(size_t) index];
        sum += v * v;
    }

    return (float) std::sqrt (sum / n);
}

juce::Rectangle<float> Oscilloscope::getColourPickerBounds() const
{
    const float s = getScale();
    const float w = 160.0f * s, h = 130.0f * s;
    const auto swatch = hits.swatchBounds;
    // Centres the picker under the swatch and keeps it 4 pixels from the left edge; the test below
    // then pulls it back from the right edge.
    float left = std::max (swatch.getCentreX() - 80.0f * s, 4.0f * s);

    if (left + w > (float) getWidth() - 4.0f * s)
        left = (float) getWidth() - w - 4.0f * s;

    return { left, swatch.getBottom() + 4.0f * s, w, h };
}

void Oscilloscope::setControlsHidden (bool hidden)
{
    controlsHidden = hidden;
    // An opaque component promises JUCE that it fills its whole area, which no longer holds once
    // the background is hidden.
    setOpaque (! hidden);
    colourPickerOpen = false;
    // The two states have different limits: a window pushed above the parent's top while hidden is
    // brought back to y = 0 when its controls return.
    setBounds (constrainBounds (getBounds()));
    repaint();
}

//==============================================================================
juce::PopupMenu Oscilloscope::buildContextMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, locked ? "Unlock" : "Lock");
    menu.addItem (2, controlsHidden ? "Show Controls" : "Hide Controls");

    // The choice of notes concerns the views fed by notes, modes 3 to 5. The ids used here are
    // decoded in handleContextMenuResult.
    if (mode == 3 || mode == 4 || mode == 5)
    {
        const bool all = getAppSettings().getBool ("vizAllNotes");
        juce::PopupMenu from;
        from.addItem (10, "Everything playing (the whole timeline)", true, all);
        from.addItem (11, "This pattern only", true, ! all);
        menu.addSubMenu ("Notes from", from);
    }

    menu.addSeparator();
    menu.addItem (3, "Close");
    return menu;
}

void Oscilloscope::handleContextMenuResult (int id)
{
    switch (id)
    {
        case 1:
            locked = ! locked;
            break;
        case 2:
            setControlsHidden (! controlsHidden);
            break;
        case 10:
            getAppSettings().setBool ("vizAllNotes", true);
            break;
        case 11:
            getAppSettings().setBool ("vizAllNotes", false);
            break;
        case 3:
            if (onCloseRequest)
                onCloseRequest();
            // Leaves without the repaint below, as the window has just been asked to close.
            return;
        default:
            return;
    }

    repaint();
}

// Menu ids are the mode plus one, because JUCE reports 0 for a menu dismissed without a choice.
// The XY image is dropped so that the old trace does not carry over.
void Oscilloscope::handleModeMenuResult (int result)
{
    if (result <= 0)
        return;

    mode = result - 1;
    images.xyImage = {};
    repaint();
}

void Oscilloscope::showContextMenu()
{
    // The menu answers later, when the window may already be gone; the weak reference then yields
    // null and the result is dropped.
    juce::WeakReference<Oscilloscope> weak (this);
    buildContextMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                      [weak] (int id)
                                      {
                                          if (auto* w = weak.get(); w != nullptr && id != 0)
                                              w->handleContextMenuResult (id);
                                      });
}

void Oscilloscope::showModeMenu()
{
    juce::PopupMenu menu;
    // Id 3 is absent because mode 2 is not offered; id 6 selects mode 5.
    const int ids[] = { 1, 2, 4, 5, 6 };

    for (const int id : ids)
        menu.addItem (id, modeName (id - 1), true, mode == id - 1);

    juce::WeakReference<Oscilloscope> weak (this);
    const auto area = localAreaToGlobal (hits.modeButtonBounds.toNearestInt());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                        [weak] (int r)
                        {
                            if (auto* w = weak.get())
                                w->handleModeMenuResult (r);
                        });
}

void Oscilloscope::applyPickerColour()
{
    customColour = juce::Colour::fromHSV (pickerHue, pickerSaturation, pickerBrightness, 1.0f);
    hasCustomColour = true;
    // The XY image still holds strokes in the previous colour, so it is started afresh.
    images.xyImage = {};
    repaint();
}

//==============================================================================
void Oscilloscope::forwardToRoll (const juce::MouseEvent& e, int kind)
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // The parent expects positions in its own coordinates, so the event is converted before it is
    // passed on.
    const auto relative = e.getEventRelativeTo (parent);

    if (kind == oscForwardDown)
        parent->mouseDown (relative);
    else if (kind == oscForwardDrag)
        parent->mouseDrag (relative);
    else
        parent->mouseUp (relative);
}

// Remembers the angles and pointer position at the press. mouseDrag works from these and not from
// its previous result, so rounding and clamping do not build up during a drag.
void Oscilloscope::startOrbit (const juce::MouseEvent& e)
{
    drag.orbiting = true;
    drag.orbitStartX = e.position.x;
    drag.orbitStartY = e.position.y;
    drag.orbitStartPitch = orbitPitch;
    drag.orbitStartYaw = orbitYaw;
}

// Returns true when the press landed on one of the picker's parts, so that mouseDown stops there.
// The two colour areas also start a drag.
bool Oscilloscope::handleColourPickerPress (juce::Point<float> p)
{
    if (hits.pickerSVBounds.contains (p))
    {
        const auto a = hits.pickerSVBounds;
        drag.draggingPickerSV = true;
        pickerSaturation = juce::jlimit (0.0f, 1.0f, (p.x - a.getX()) / a.getWidth());
        // Screen y grows downward, so brightness is turned round: the top edge gives 1 and the
        // bottom 0.
        pickerBrightness = juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - a.getY()) / a.getHeight());
        applyPickerColour();
        return true;
    }

    if (hits.pickerHueBounds.contains (p))
    {
        const auto a = hits.pickerHueBounds;
        drag.draggingPickerHue = true;
        pickerHue = juce::jlimit (0.0f, 1.0f, (p.x - a.getX()) / a.getWidth());
        applyPickerColour();
        return true;
    }

    if (hits.pickerByVolumeBounds.contains (p))
    {
        colourByVolume = ! colourByVolume;
        repaint();
        return true;
    }

    if (hits.pickerResetBounds.contains (p))
    {
        hasCustomColour = false;
        colourPickerOpen = false;
        images.xyImage = {};
        repaint();
        return true;
    }

    return false;
}

void Oscilloscope::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the lock, because the context menu is the way to unlock the window.
    if (e.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }

    if (locked)
    {
        forwardToRoll (e, oscForwardDown);
        return;
    }

    const float s = getScale();
    const auto p = e.position;

    // With controls hidden only the controls button, the grip, orbiting and moving respond. In
    // mode 4 the view orbits, so holding Shift or using the move handle is how the window is moved
    // from there.
    if (controlsHidden)
    {
        if (hits.controlsButtonBounds.contains (p))
            setControlsHidden (false);
        else if (hits.resizeGripBounds.expanded (4.0f * s).contains (p))
        {
            drag.resizing = true;
            drag.resizeStartMouse = e.getScreenPosition();
            drag.resizeStartBounds = getBounds();
        }
        else if (mode == 4 && ! e.mods.isShiftDown() && ! hits.moveHandleBounds.expanded (3.0f).contains (p)
                 && hits.viewBounds.contains (p))
            startOrbit (e);
        else
        {
            drag.moving = true;
            drag.grabOffset = e.getPosition();
        }

        return;
    }

    if (colourPickerOpen)
    {
        if (handleColourPickerPress (p))
            return;

        // A press outside closes the picker and still acts on what lies beneath. The swatch is
        // excepted because handleShownPress toggles the picker: closing it here would make that
        // press open it again.
        if (! getColourPickerBounds().contains (p) && ! hits.swatchBounds.contains (p))
        {
            colourPickerOpen = false;
            repaint();
        }
    }

    handleShownPress (e);
}

// Tests the controls in a fixed order, and the first hit ends the search. Specific controls
// therefore come before the view, the grip and finally the window move, which takes whatever is
// left.
void Oscilloscope::handleShownPress (const juce::MouseEvent& e)
{
    const float s = getScale();
    const auto p = e.position;

    if (hits.controlsButtonBounds.contains (p))
    {
        setControlsHidden (true);
        return;
    }

    if (hits.closeButtonBounds.contains (p))
    {
        if (onCloseRequest)
            onCloseRequest();
        return;
    }

    if (mode == 3)
    {
        if (! hits.sustainBounds.isEmpty() && hits.sustainBounds.contains (p))
        {
            sustain = ! sustain;

            // Dots held by sustain are released as of now, so that switching it off lets them go.
            if (! sustain)
                analysis->releaseHeldDots (nowMs());

            repaint();
            return;
        }

        if (! hits.fadeBarBounds.isEmpty() && hits.fadeBarBounds.expanded (6.0f * s).contains (p))
        {
            drag.draggingFade = true;
            // Reuses the fade mapping in mouseDrag, so a plain click sets the value too. The flag
            // has to be set first, or that call would not take the fade branch.
            mouseDrag (e);
            return;
        }
    }

    if (mode == 4)
    {
        if (! hits.syncButtonBounds.isEmpty() && hits.syncButtonBounds.expanded (2.0f).contains (p))
        {
            spinSync = ! spinSync;

            if (spinSync)
            {
                // Restarts the spin clock and then takes the offset as the current yaw minus the
                // phase, so phase plus offset equals the yaw already on screen and the picture
                // does not jump. Reversing the two calls would use a stale phase.
                analysis->resetSpinClock();
                analysis->setSpinOffset (orbitYaw - getSpinPhase());
            }

            repaint();
            return;
        }

        if (! hits.spinBarBounds.isEmpty() && hits.spinBarBounds.expanded (6.0f * s).contains (p))
        {
            drag.draggingSpin = true;
            setSpinFromBar (p.x);
            return;
        }
    }

    if (hits.modeButtonBounds.contains (p))
    {
        showModeMenu();
        return;
    }

    if (hits.learnButtonBounds.getWidth() > 0.0f && hits.learnButtonBounds.contains (p))
    {
        // A second press cancels learning but leaves the pitch source at 1.
        if (learnArmed)
            learnArmed = false;
        else
        {
            learnArmed = true;
            pitchSource = 1;
        }

        repaint();
        return;
    }

    if (hits.swatchBounds.contains (p))
    {
        colourPickerOpen = ! colourPickerOpen;

        if (colourPickerOpen && hasCustomColour)
        {
            // Loads the picker with the custom colour, so that the first drag starts from it.
            // Without one, the picker keeps its earlier values.
            customColour.getHSB (pickerHue, pickerSaturation, pickerBrightness);
        }

        repaint();
        return;
    }

    if (mode == 5)
        for (int i = 0; i < (int) hits.cymaticsSliderBounds.size(); ++i)
            if (const auto a = hits.cymaticsSliderBounds[(size_t) i]; ! a.isEmpty() && a.contains (p))
            {
                drag.draggingCymaticsSlider = i;
                // Keeps the slider's rectangle for the whole drag, so mouseDrag measures against
                // the same track even if the layout in hits changes.
                drag.dragSliderBounds = a;
                setCymaticsControl (i, (p.x - a.getX()) / a.getWidth());
                return;
            }

    if (mode == 1)
        for (int i = 0; i < (int) hits.xySliderBounds.size(); ++i)
            if (const auto a = hits.xySliderBounds[(size_t) i]; ! a.isEmpty() && a.contains (p))
            {
                drag.draggingXYSlider = i;
                drag.dragSliderBounds = a;
                setXYControl (i, (p.x - a.getX()) / a.getWidth());
                return;
            }

    if (mode == 4 && hits.viewBounds.contains (p))
    {
        startOrbit (e);
        return;
    }

    // Leaves modes 0 and 2, which modeName both calls Wave.
    const bool waveLike = mode != 1 && mode != 3 && mode != 4 && mode != 5;

    if (waveLike)
        for (int i = 0; i < (int) hits.sourceButtonBounds.size(); ++i)
            if (const auto a = hits.sourceButtonBounds[(size_t) i]; ! a.isEmpty() && a.contains (p))
            {
                pitchSource = i;
                repaint();
                return;
            }

    // This row and the next depend on the pitch source and not on the mode, so in other views just
    // the empty bounds keep them from being hit.
    if (pitchSource == 2)
        for (int i = 0; i < (int) hits.snapButtonBounds.size(); ++i)
            if (const auto a = hits.snapButtonBounds[(size_t) i]; ! a.isEmpty() && a.contains (p))
            {
                snapDivision = i;
                repaint();
                return;
            }

    if (pitchSource == 0)
        for (int i = 0; i < (int) hits.followButtonBounds.size(); ++i)
            if (const auto a = hits.followButtonBounds[(size_t) i]; ! a.isEmpty() && a.contains (p))
            {
                followTopNote = i == 1;
                repaint();
                return;
            }

    if (hits.resizeGripBounds.expanded (4.0f * s).contains (p))
    {
        drag.resizing = true;
        drag.resizeStartMouse = e.getScreenPosition();
        drag.resizeStartBounds = getBounds();
        return;
    }

    // The grab offset is the pointer's place inside the window, which mouseDrag keeps constant
    // while moving.
    drag.moving = true;
    drag.grabOffset = e.getPosition();
}

// Carries out the gesture that mouseDown started; the branches are exclusive, and without a
// gesture nothing is repainted. Sliders and bars clamp their fraction, so the pointer may leave
// the track during a drag.
void Oscilloscope::mouseDrag (const juce::MouseEvent& e)
{
    if (locked)
    {
        forwardToRoll (e, oscForwardDrag);
        return;
    }

    const auto p = e.position;

    if (drag.draggingSpin)
        setSpinFromBar (p.x);
    else if (drag.draggingFade)
    {
        const auto bar = hits.fadeBarBounds;

        // Spreads 0.15 to 4 seconds over the bar: the middle gives 0.5 * 3.85 + 0.15 = 2.075.
        if (bar.getWidth() > 0.0f)
            fadeSeconds = juce::jlimit (0.15f, 4.0f, (p.x - bar.getX()) / bar.getWidth() * 3.85f + 0.15f);
    }
    else if (colourPickerOpen && drag.draggingPickerSV)
    {
        const auto a = hits.pickerSVBounds;
        pickerSaturation = juce::jlimit (0.0f, 1.0f, (p.x - a.getX()) / a.getWidth());
        pickerBrightness = juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - a.getY()) / a.getHeight());
        applyPickerColour();
    }
    else if (colourPickerOpen && drag.draggingPickerHue)
    {
        const auto a = hits.pickerHueBounds;
        pickerHue = juce::jlimit (0.0f, 1.0f, (p.x - a.getX()) / a.getWidth());
        applyPickerColour();
    }
    else if (drag.draggingCymaticsSlider >= 0 && drag.dragSliderBounds.getWidth() > 0.0f)
        setCymaticsControl (drag.draggingCymaticsSlider,
                            (p.x - drag.dragSliderBounds.getX()) / drag.dragSliderBounds.getWidth());
    else if (drag.draggingXYSlider >= 0 && drag.dragSliderBounds.getWidth() > 0.0f)
        setXYControl (drag.draggingXYSlider, (p.x - drag.dragSliderBounds.getX()) / drag.dragSliderBounds.getWidth());
    else if (drag.orbiting)
    {
        // Turns 0.008 radians per pixel, so 100 pixels give 0.8 radians.
        orbitYaw = drag.orbitStartYaw + (p.x - drag.orbitStartX) * 0.008f;

        // While synced, the dragged yaw is stored as an offset to the running phase; otherwise the
        // spin would return to its old angle.
        if (spinSync)
            analysis->setSpinOffset (orbitYaw - getSpinPhase());

        const float halfPi = juce::MathConstants<float>::halfPi;
        float pitch = juce::jlimit (-halfPi, halfPi, drag.orbitStartPitch + (p.y - drag.orbitStartY) * 0.008f);

        // Makes the exact top and bottom views easy to reach: a pitch of 88 degrees becomes 90.
        if (pitch > halfPi - oscPoleSnapRadians)
            pitch = halfPi;
        else if (pitch < -halfPi + oscPoleSnapRadians)
            pitch = -halfPi;

        orbitPitch = pitch;
    }
    else if (drag.resizing)
    {
        if (getParentComponent() == nullptr)
            return;

        const float s = getScale();
        const auto m = e.getScreenPosition();
        // Works from the bounds and the screen position at the press. Screen coordinates do not
        // shift when setBounds moves the window, as local ones would.
        int w = std::max ((int) (200.0f * s), drag.resizeStartBounds.getWidth() + m.x - drag.resizeStartMouse.x);
        int h = std::max ((int) (120.0f * s), drag.resizeStartBounds.getHeight() + m.y - drag.resizeStartMouse.y);
        w = w < 1 ? 0 : w;
        h = h < 1 ? 0 : h;
        setBounds (constrainBounds (drag.resizeStartBounds.withSize (w, h)));
    }
    else if (drag.moving)
    {
        if (getParentComponent() == nullptr)
            return;

        // The event position is relative to a window that moves itself, so its own position is
        // added. With x = 100, a grab at 30 and the pointer now at 50, the new x is 120 and the
        // pointer is at 30 again.
        const auto r = getBounds().withPosition (e.x + getX() - drag.grabOffset.x, e.y + getY() - drag.grabOffset.y);
        setBounds (constrainBounds (r));
    }
    else
        return;

    repaint();
}

void Oscilloscope::mouseUp (const juce::MouseEvent& e)
{
    if (locked)
        forwardToRoll (e, oscForwardUp);

    // Clears each gesture even when the window is locked, so none can carry on after the button is
    // released. The sliders use -1 for none because 0 is a valid index.
    drag.moving = drag.resizing = drag.orbiting = false;
    drag.draggingFade = drag.draggingSpin = drag.draggingPickerSV = drag.draggingPickerHue = false;
    drag.draggingXYSlider = drag.draggingCymaticsSlider = -1;
}

void Oscilloscope::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (mode == 4 && hits.viewBounds.contains (e.position))
    {
        orbitPitch = 0.35f;
        orbitYaw = 0.0f;
        repaint();
    }
}

// The window has no wheel action of its own, so scrolling over it acts on the parent, locked or
// not.
void Oscilloscope::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

void Oscilloscope::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (hits.resizeGripBounds.expanded (4.0f * getScale()).contains (p))
        setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    else if (controlsHidden && ! locked && hits.moveHandleBounds.contains (p))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

// Brings the window back within reach when the parent shrinks.
void Oscilloscope::parentSizeChanged() { setBounds (constrainBounds (getBounds())); }

juce::String Oscilloscope::getTooltip()
{
    const auto p = getMouseXYRelative().toFloat();

    if (hits.controlsButtonBounds.contains (p))
        return controlsHidden ? "Show background" : "Hide background";

    if (controlsHidden)
        return hits.moveHandleBounds.contains (p) ? "Move (or Shift+drag anywhere)" : juce::String();

    if (hits.closeButtonBounds.contains (p))
        return "Close";

    if (hits.swatchBounds.contains (p))
        return "Colour";

    return {};
}

// Inside a parent, the parent decides whether the window counts as showing. Without one it has to
// be on the desktop and not minimised; a null peer means it is not there at all.
bool Oscilloscope::isShowingForTick() const
{
    if (! isVisible())
        return false;

    if (getParentComponent() != nullptr)
        return getParentComponent()->isShowing();

    const auto* peer = getPeer();
    return peer != nullptr && ! peer->isMinimised();
}

// Runs learning, analysis and the repaint decision in that order, so a note learned now is already
// in the settings handed over below.
void Oscilloscope::timerCallback()
{
    if (! isShowingForTick())
    {
        // While hidden the analysis does not tick, so its groove fetch is dropped and not resumed
        // from an outdated point.
        analysis->forgetGrooveFetch();
        return;
    }

    if (learnArmed && getFocusedNote)
    {
        const auto [id, number] = getFocusedNote();

        // A negative id stands for no focused note; learning then stays armed and asks again at
        // the next callback.
        if (id >= 0)
            learnNote (id, number);
    }

    OscilloscopeAnalysis::Settings settings;
    settings.mode = mode;
    settings.pitchSource = pitchSource;
    settings.followTopNote = followTopNote;
    settings.snapDivision = snapDivision;
    settings.learnedNoteId = learnedNoteId;
    settings.lockedFrequency = lockedFrequency;
    settings.xyOffsetMs = xyOffsetMs;
    settings.xyPersist = xyPersist;
    settings.fadeSeconds = fadeSeconds;
    settings.sustain = sustain;
    settings.spinSpeed = spinSpeed;
    settings.spinSync = spinSync;
    settings.spinSyncDivision = spinSyncDivision;
    settings.orbiting = drag.orbiting;
    settings.orbitPitch = orbitPitch;
    settings.hasCustomColour = hasCustomColour;
    settings.customColour = customColour;
    settings.colourByVolume = colourByVolume;
    settings.accent = getAccent();
    // Mode 5 sizes its sand image from the area kept in images, and uses the general view bounds
    // while that area is still empty.
    settings.viewArea = mode == 5 && ! images.cymaticsArea.isEmpty() ? images.cymaticsArea : hits.viewBounds;

    OscilloscopeAnalysis::Feeds feeds;
    feeds.getNoteFrequency = &getNoteFrequency;
    feeds.getGrooveHits = &getGrooveHits;
    feeds.getBeatPosition = &getBeatPosition;
    feeds.getChordPitches = &getChordPitches;
    feeds.getNoteLevel = &getNoteLevel;

    const bool changed = analysis->tick (processor.getScopeCapture(), oscReadTransport (processor), settings, feeds,
                                         *cymaticsPlate, orbitYaw, nowMs());
    // Comes after the tick, because the gate also compares the trace colour that the analysis now
    // reports.
    repaintIfNeeded (changed);
}

} // namespace velmora::ui
