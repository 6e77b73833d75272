/*
 * Builds the window's controls, holds the chop settings and turns them into a cut list for
 * preview. Sliders, typed values and curve canvases all end in regenerate, which marks the
 * history, recomputes lastCuts from the current mode and passes it to onPreview. The setters
 * setSlices, setGap and setRate change values silently, so a caller can set several and then
 * regenerate once. Slices and gap live in their sliders, while rate and the selected rhythm have
 * members of their own. The rhythm list keeps the built-in entries in front of the user's, and
 * builtInRhythmCount marks the boundary that a rescan relies on.
 */
#include "ui/tools/ChopDialog.h"

#include "engine/io/ChopRhythmLibrary.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "model/platform/DesktopOpen.h"
#include "ui/widgets/AppSettingsDesktop.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Two points at full height, t = 0 and t = 1, give a constant 1.0 across the whole region, the top
// of the 0 to 1 value range the canvases use.
CurvePointList chopFlatCurve()
{
    CurvePoint a, b;
    a.t = 0.0;
    a.value = 1.0;
    b.t = 1.0;
    b.value = 1.0;
    return { a, b };
}

} // namespace

//==============================================================================
namespace
{
// Gives the three curve canvases the same settings apart from their colour. The canvas is added as
// a hidden child, because updateCurveVisibility decides which one of the three shows.
void chopSetUpCanvas (ChopDialog& dialog, WaveformCanvas& canvas, juce::uint32 colour)
{
    canvas.getSettings().valueMin = 0.0;
    canvas.getSettings().valueMax = 1.0;
    canvas.getSettings().curveColour = colour;
    canvas.getSettings().valueMargin = 0.14f;
    canvas.getSettings().timeMargin = 0.03f;
    canvas.getSettings().zoomEnabled = true;
    canvas.getSettings().panEnabled = true;
    canvas.getSettings().endsLinked = false;
    canvas.getSettings().endsTooltipOn = "Ends linked: the first and last point keep the same height (click: unlink)";
    canvas.getSettings().endsTooltipOff = "Ends free: the first and last point move on their own (click: link)";
    canvas.getSettings().hintText = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";
    canvas.getSettings().hintEnabled = true;
    canvas.getSettings().themed = true;
    // The points go in before onChange is assigned: setPoints fires onChange, and regenerating at
    // this stage would run before the history is bound and the rhythms are loaded.
    canvas.setPoints (chopFlatCurve());
    canvas.onChange = [&dialog] { dialog.regenerate(); };
    dialog.addChildComponent (canvas);
}

void chopSetUpValueLabel (juce::Component& parent, juce::Label& label, const juce::String& text,
                          const juce::String& tooltip)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (10.5f));
    label.setJustificationType (juce::Justification::centredRight);
    // One click or a double click starts editing. The last argument keeps typed text when focus is
    // lost, so clicking elsewhere commits it through onTextChange just as Return does.
    label.setEditable (true, true, false);
    label.setTooltip (tooltip);
    label.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getTextColour()));
    parent.addAndMakeVisible (label);
}

void chopSetUpCaption (juce::Component& parent, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (10.5f));
    label.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getSecondaryTextColour()));
    // Clicks fall through the caption to the window behind it, so the text does not block the
    // window's own mouse handling.
    label.setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (label);
}
} // namespace

ChopDialog::ChopDialog()
    : history (HistSnap {})
{
    // The prompts hold a SafePointer made from this, which turns null once the window is deleted,
    // so an answer that arrives late can tell that the window has gone.
    presetPrompts = makeDefaultPresetPrompts (this);
    const auto& theme = getThemeManager();
    setComponentID ("roll.chop");
    controls.applyButton.setComponentID ("roll.chop.apply");
    controls.bakeButton.setComponentID ("roll.chop.bake");
    controls.cancelButton.setComponentID ("roll.chop.cancel");

    controls.slicesSlider.setRange (2.0, 256.0, 1.0);
    // The starting values here and below (4 slices, 10 % gap, rate 1.0) equal the defaults of
    // HistSnap, which the first history entry is built from. Change them together.
    controls.slicesSlider.setValue (4.0, juce::dontSendNotification);
    controls.slicesSlider.setTooltip ("How many pieces the region is cut into");

    controls.gapSlider.setRange (0.0, 99.0, 1.0);
    controls.gapSlider.setValue (10.0, juce::dontSendNotification);
    controls.gapSlider.snapFn = [] (double v) { return snapGapPercent (v); };
    controls.gapSlider.setTooltip ("The silence at the end of each slice, as a share of it. Hold SHIFT for 5 % steps");

    controls.rateSlider.setRange (0.1, 8.0, 0.1);
    controls.rateSlider.setValue (1.0, juce::dontSendNotification);
    controls.rateSlider.snapFn = [] (double v) { return snapRate (v); };
    controls.rateSlider.setTooltip (
        "How fast the rhythm repeats across the region. Hold SHIFT for half steps (0.5x, 1x, 1.5x...)");

    for (auto* slider : { &controls.slicesSlider, &controls.gapSlider, &controls.rateSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        addAndMakeVisible (*slider);
    }

    // The label is updated without notification. Otherwise its onTextChange would run
    // slicesTextEntered, which sets the slider again. The gap and rate callbacks follow the same
    // rule.
    controls.slicesSlider.onValueChange = [this]
    {
        controls.slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
        regenerate();
    };
    controls.gapSlider.onValueChange = [this]
    {
        controls.gapValue.setText (juce::String (juce::roundToInt (controls.gapSlider.getValue())) + "%",
                                   juce::dontSendNotification);
        regenerate();
    };
    controls.rateSlider.onValueChange = [this]
    {
        rate = controls.rateSlider.getValue();
        controls.rateValue.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
        regenerate();
    };

    chopSetUpCaption (*this, controls.slicesCaption, "Slices");
    chopSetUpCaption (*this, controls.gapCaption, "Gap");
    chopSetUpCaption (*this, controls.rateCaption, "Rate");
    chopSetUpValueLabel (*this, controls.slicesValue, "4", "Type a slice count (2 - 256)");
    chopSetUpValueLabel (*this, controls.gapValue, "10%", "Type a gap in percent (0 - 99)");
    chopSetUpValueLabel (*this, controls.rateValue, "1.0x", "Type a rate (0.1 - 8x)");
    controls.slicesValue.onTextChange = [this] { slicesTextEntered (controls.slicesValue.getText()); };
    controls.gapValue.onTextChange = [this] { gapTextEntered (controls.gapValue.getText()); };
    controls.rateValue.onTextChange = [this] { rateTextEntered (controls.rateValue.getText()); };

    chopSetUpCanvas (*this, controls.speedCanvas, theme.getAccentColour());
    chopSetUpCanvas (*this, controls.gapCanvas, theme.getAccent2Colour());
    chopSetUpCanvas (*this, controls.velocityCanvas, theme.getAccent3Colour());

    controls.velocityHint.setText ("Expression velocity: Scale / Add build on this, Replace overrides it",
                                   juce::dontSendNotification);
    controls.velocityHint.setFont (makeUiFont (9.5f));
    controls.velocityHint.setColour (juce::Label::textColourId,
                                     juce::Colour (theme.getAccent3Colour()).withAlpha (0.7f));
    controls.velocityHint.setJustificationType (juce::Justification::centredLeft);
    controls.velocityHint.setInterceptsMouseClicks (false, false);
    addChildComponent (controls.velocityHint);

    const auto wire =
        [this] (GlowButton& button, juce::uint32 glow, const juce::String& tip, int style, std::function<void()> press)
    {
        button.setGlowColour (juce::Colour (glow));
        button.setStyle (style, false);
        button.setTooltip (tip);
        button.onClick = std::move (press);
        addAndMakeVisible (button);
    };
    wire (controls.applyButton, 0xff22c55e, "Apply: keep the chop live on the notes (editable later)", 1,
          [this]
          {
              // The callback is tested at click time, not when the button is wired, so the
              // launcher can assign onApply after construction. Bake and Cancel work the same way.
              if (onApply)
                  onApply();
          });
    wire (controls.bakeButton, 0xfff59e0b, "Bake: split the notes into real separate notes", 3,
          [this]
          {
              if (onBake)
                  onBake();
          });
    wire (controls.cancelButton, 0xffef4444, {}, 2,
          [this]
          {
              if (onCancel)
                  onCancel();
          });
    controls.applyButton.setPrimary (true);
    wire (controls.scanButton, 0xff475569, "Re-read the Rhythms folder", 0,
          [this] { rescanRhythmsKeepingSelection(); });
    wire (controls.openButton, 0xff475569, "Open the Rhythms folder (drop .mid rhythms in)", 0,
          []
          {
              const auto folder = getRhythmsFolder();

              // A missing folder is created on first use, and the desktop is asked to open it only
              // if it exists or could be made.
              if (folder.isDirectory() || folder.createDirectory().wasOk())
                  platform::openWithDesktop (folder);
          });
    wire (controls.saveButton, 0xff475569, "Save these chop settings as a preset", 0, [this] { savePresetAs(); });

    // wire makes each button it adds visible, so the two that belong to RHYTHM mode are hidden
    // again here.
    controls.scanButton.setVisible (false);
    controls.openButton.setVisible (false);

    // The false keeps ownership with the window: rhythmList is a member of controls, and a
    // viewport that deleted it would free it twice.
    controls.rhythmViewport.setViewedComponent (&controls.rhythmList, false);
    controls.rhythmViewport.setScrollBarsShown (true, false);
    addChildComponent (controls.rhythmViewport);

    loadRhythmLibrary();

    HistSnap start;
    start.speed = start.gapCurve = start.velocity = {};
    history.current = start;
    bindHistory();

    // Sizing comes last because setSize calls resized, which should find the children, the rhythm
    // list and the history already set up.
    setSize (juce::roundToInt (baseWidth * scale()), windowHeightForMode());
    updateModeVisibility();
}

// Detaches the sliders from sliderLook while both still exist. The body runs before the members
// are destroyed, and the shared look must not be left referenced by a slider.
ChopDialog::~ChopDialog()
{
    for (auto* slider : { &controls.slicesSlider, &controls.gapSlider, &controls.rateSlider })
        slider->setLookAndFeel (nullptr);
}

// Connects the history to the live controls. A snapshot copies the settings and all three curves
// by value; the curve tab, the note kind and the preset name are not part of it, so undo and redo
// do not assign them.
void ChopDialog::bindHistory()
{
    history.capture = [this]
    {
        HistSnap s;
        s.mode = mode;
        s.slices = getSlices();
        s.gap = getGapFraction();
        s.followCurve = followCurve;
        s.rate = rate;
        s.selectedRhythm = selectedRhythm;
        s.speed = controls.speedCanvas.points;
        s.gapCurve = controls.gapCanvas.points;
        s.velocity = controls.velocityCanvas.points;
        return s;
    };
    history.restore = [this] (const HistSnap& s)
    {
        // The setters are silent, so no preview goes out while only some of the values have been
        // put back.
        setSlices (s.slices);
        setGap (s.gap);
        followCurve = s.followCurve;
        setRate (s.rate);
        // A rescan can shorten the list after the snapshot was taken: saved index 12 with 9
        // rhythms left becomes 8. The empty case is handled apart because std::clamp needs its
        // upper bound to be no lower than its lower one.
        selectedRhythm = rhythms.empty() ? 0 : std::clamp (s.selectedRhythm, 0, (int) rhythms.size() - 1);
        // Must precede updateModeVisibility and the curves, since both the visible controls and
        // the cut list computed by regenerate depend on mode.
        mode = s.mode;
        updateModeVisibility();

        // setPoints fires onChange, which regenerates; the history is restoring, so nothing is marked
        controls.speedCanvas.setPoints (s.speed);
        controls.gapCanvas.setPoints (s.gapCurve);
        controls.velocityCanvas.setPoints (s.velocity);
        // With all the curves in place, this preview matches the full snapshot. The one fired
        // after the speed curve still saw the old gap and velocity curves.
        regenerate();
        repaint();
    };
}

// Over the roll the editor's transform already holds the UI scale: the window then lays out in logical units
float ChopDialog::scale() const { return uiScaleLeftFor (*this); }

// Calls resized directly because a new parent can change the scale while the bounds stay the same,
// and JUCE calls it by itself only for a size change. A window with no size yet is skipped.
void ChopDialog::parentHierarchyChanged()
{
    // Placed into (or out of) a scaled parent, the scale left to apply may have changed
    if (! getBounds().isEmpty())
        resized();
}

//==============================================================================
void ChopDialog::setSlices (int n)
{
    // The slider limits the value to 2 to 256, and the label reads it back from there: setSlices
    // (500) stores and shows 256.
    controls.slicesSlider.setValue (n, juce::dontSendNotification);
    controls.slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
}

// Takes a fraction, while the slider holds whole percent: 0.125 becomes 12.5, is stored as 13, and
// getGapFraction then returns 0.13.
void ChopDialog::setGap (double fraction)
{
    controls.gapSlider.setValue (fraction * 100.0, juce::dontSendNotification);
    controls.gapValue.setText (juce::String (juce::roundToInt (controls.gapSlider.getValue())) + "%",
                               juce::dontSendNotification);
}

void ChopDialog::setRate (double r)
{
    // The member keeps the exact rate and the slider only a copy in steps of 0.1, so 1.33 stays
    // 1.33 for the rhythm while the slider sits at 1.3.
    rate = r;
    controls.rateSlider.setValue (r, juce::dontSendNotification);
    controls.rateValue.setText (juce::String (r, 1) + "x", juce::dontSendNotification);
}

int ChopDialog::getSlices() const { return (int) controls.slicesSlider.getValue(); }

double ChopDialog::getGapFraction() const { return controls.gapSlider.getValue() / 100.0; }

void ChopDialog::loadRhythmLibrary()
{
    rhythms = builtInChopRhythms();
    // The count has to be taken before the user rhythms are appended, as loadUserRhythms cuts the
    // list back to it.
    builtInRhythmCount = (int) rhythms.size();
    loadUserRhythms();
    layoutRhythmList();
}

void ChopDialog::loadUserRhythms()
{
    // Drops the earlier user rhythms, so repeated scans do not add duplicates. Changing the vector
    // can invalidate pointers from getSelectedRhythm.
    rhythms.resize ((std::size_t) builtInRhythmCount);

    for (auto& user : readUserRhythms (getRhythmsFolder()))
        rhythms.push_back (std::move (user));
}

void ChopDialog::rescanRhythmsKeepingSelection()
{
    const auto* selected = getSelectedRhythm();
    // The name is copied because the pointer refers into rhythms, which loadUserRhythms is about
    // to change. An index alone would not do, since files added or removed can shift the user
    // entries.
    const auto name = selected != nullptr ? selected->name : juce::String();
    loadUserRhythms();
    selectedRhythm = 0;

    // The first match wins, so a built-in rhythm is chosen over a user rhythm of the same name.
    for (std::size_t i = 0; i < rhythms.size(); ++i)
        if (rhythms[i].name == name)
        {
            selectedRhythm = (int) i;
            break;
        }

    layoutRhythmList();

    // In SLICES mode the cut list does not depend on the rhythms, so there is nothing to preview
    // again.
    if (mode == 1)
        regenerate();
}

const NamedChopRhythm* ChopDialog::getSelectedRhythm() const noexcept
{
    return selectedRhythm >= 0 && selectedRhythm < (int) rhythms.size() ? &rhythms[(std::size_t) selectedRhythm]
                                                                        : nullptr;
}

// Rounds to the nearest multiple of 5, then clamps: 13 / 5 = 2.6 rounds to 3 and gives 15, while
// 98 rounds to 100 and is held at 99, the slider's maximum.
double ChopDialog::snapGapPercent (double value) { return std::clamp (std::round (value / 5.0) * 5.0, 0.0, 99.0); }

// Doubling before rounding gives half steps: 1.3 becomes 2.6, rounds to 3 and returns 1.5. The
// floor is 0.5 although the slider reaches 0.1, because 0.1 would otherwise snap to 0.
double ChopDialog::snapRate (double value) { return std::clamp (std::round (value * 2.0) / 2.0, 0.5, 8.0); }

void ChopDialog::setChopKeyText (const juce::String& keyText)
{
    chopKeyText = keyText;
    controls.applyButton.setKeyHint (keyText);
    repaint();
}

//==============================================================================
void ChopDialog::slicesTextEntered (const juce::String& text)
{
    // getIntValue gives 0 for text without a leading number, which the range test below then
    // refuses.
    const int n = text.trim().getIntValue();

    // The synchronous notification runs the slider's onValueChange, so a changed count is
    // previewed from there and needs no regenerate here.
    if (n >= 2 && n <= 256)
        controls.slicesSlider.setValue (n, juce::sendNotificationSync);

    controls.slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
}

void ChopDialog::gapTextEntered (const juce::String& text)
{
    // Strips the percent sign and spaces, so "12.6 %" is read as 12.6 and stored as 13.
    const auto digits = text.retainCharacters ("0123456789.");

    if (digits.isNotEmpty())
        if (const auto v = readNumber (digits); v && *v >= 0.0 && *v <= 99.0)
            controls.gapSlider.setValue (std::round (*v), juce::sendNotificationSync);

    controls.gapValue.setText (juce::String (juce::roundToInt (controls.gapSlider.getValue())) + "%",
                               juce::dontSendNotification);
}

void ChopDialog::rateTextEntered (const juce::String& text)
{
    const auto rest = text.removeCharacters ("xX \t");

    if (const auto v = readNumber (rest); v && *v >= 0.1 && *v <= 8.0)
    {
        rate = *v;
        // Silent on purpose: onValueChange would overwrite rate with the slider's rounded value,
        // turning a typed 1.33 into 1.3. That is why regenerate is called by hand below.
        controls.rateSlider.setValue (rate, juce::dontSendNotification);
        regenerate();
    }

    controls.rateValue.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
}

//==============================================================================
void ChopDialog::updateModeVisibility()
{
    // Shows the controls of the current mode and hides the other mode's. The curve canvases follow
    // curveTab alone, so the chosen tab survives a mode switch.
    const bool slices = mode == 0;
    controls.slicesSlider.setVisible (slices);
    controls.slicesCaption.setVisible (slices);
    controls.slicesValue.setVisible (slices);
    controls.rhythmViewport.setVisible (! slices);
    controls.scanButton.setVisible (! slices);
    controls.openButton.setVisible (! slices);
    controls.rateSlider.setVisible (! slices);
    controls.rateCaption.setVisible (! slices);
    controls.rateValue.setVisible (! slices);
    updateCurveVisibility();

    if (! slices)
        layoutRhythmList();

    // Changing visibility does not alter the bounds, so JUCE would not call this by itself.
    resized();
    repaint();
}

void ChopDialog::updateCurveVisibility()
{
    controls.speedCanvas.setVisible (curveTab == 0);
    controls.gapCanvas.setVisible (curveTab == 1);
    controls.velocityCanvas.setVisible (curveTab == 2);
    controls.velocityHint.setVisible (hasVelocityExpression && curveTab == 2);
}

void ChopDialog::regenerate()
{
    history.markDirty();
    lastCuts = computeCutPositions();
    repaint();

    // Sent even when the cuts are unchanged. The gap and the gap and velocity curves do not enter
    // the cut list, but the launcher reads those settings back from the window. The callback takes
    // its vector by value, so it gets a copy of lastCuts.
    if (onPreview)
        onPreview (lastCuts);
}

std::vector<double> ChopDialog::computeCutPositions() const
{
    // The full qualification is needed because this member has the same name and would hide the
    // free function.
    if (mode == 0)
        return ::velmora::model::computeCutPositions (getSlices(), controls.speedCanvas.points);

    return rhythmCutList (computeRhythmSlices());
}

std::vector<ChopRhythm::Piece> ChopDialog::computeRhythmSlices() const
{
    const auto* rhythm = getSelectedRhythm();

    // The empty result also covers an index that no longer points at a rhythm, so callers need no
    // check of their own.
    if (mode != 1 || rhythm == nullptr)
        return {};

    return ::velmora::model::computeRhythmSlices (controls.speedCanvas.points, rate, rhythm->rhythm);
}

int ChopDialog::windowHeightForMode() const { return juce::roundToInt ((mode == 0 ? 337.0f : 373.0f) * scale()); }

int ChopDialog::divideCountFor (int chip) const { return chopDivideCount (regionBeats, chip, noteKind); }

int ChopDialog::highlightedDivideChip() const
{
    // The loop runs to the end instead of stopping at a match, so if chips 1 and 2 both work out
    // to the current count, chip 2 is highlighted.
    int highlighted = -1;

    for (int chip = 0; chip < 4; ++chip)
        if (divideCountFor (chip) == getSlices())
            highlighted = chip;

    return highlighted;
}

juce::String ChopDialog::infoLineText() const
{
    const int n = getSlices();
    // The average length, whatever the Speed curve does to single slices. A region of 4 beats in 4
    // slices at 120 BPM gives 1.000 beats each, and 1 * 60000 / 120 = 500.0 ms.
    const double each = regionBeats / (double) (n < 2 ? 1 : n);
    return juce::String (regionBeats, 2) + " beats  |  " + juce::String (n) + " slices  |  " + juce::String (each, 3)
           + " beats each  |  " + juce::String (each * 60000.0 / tempoBpm, 1) + " ms at " + juce::String (tempoBpm, 1)
           + " BPM";
}

} // namespace velmora::ui
