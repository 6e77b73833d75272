#include "ui/tools/ChopDialog.h"

#include "engine/io/ChopRhythmLibrary.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/NumberText.h"
#include "model/platform/DesktopOpen.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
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
ChopDialog::ChopDialog()
    : history (HistSnap {})
{
    presetPrompts = makeDefaultPresetPrompts (this);
    const auto& theme = getThemeManager();

    slicesSlider.setRange (2.0, 256.0, 1.0);
    slicesSlider.setValue (4.0, juce::dontSendNotification);
    slicesSlider.setTooltip ("How many pieces the region is cut into");

    gapSlider.setRange (0.0, 99.0, 1.0);
    gapSlider.setValue (10.0, juce::dontSendNotification);
    gapSlider.snapFn = [] (double v) { return snapGapPercent (v); };
    gapSlider.setTooltip ("The silence at the end of each slice, as a share of it. Hold SHIFT for 5 % steps");

    rateSlider.setRange (0.1, 8.0, 0.1);
    rateSlider.setValue (1.0, juce::dontSendNotification);
    rateSlider.snapFn = [] (double v) { return snapRate (v); };
    rateSlider.setTooltip (
        "How fast the rhythm repeats across the region. Hold SHIFT for half steps (0.5x, 1x, 1.5x...)");

    for (auto* slider : { &slicesSlider, &gapSlider, &rateSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        addAndMakeVisible (*slider);
    }

    slicesSlider.onValueChange = [this]
    {
        slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
        regenerate();
    };
    gapSlider.onValueChange = [this]
    {
        gapValue.setText (juce::String (juce::roundToInt (gapSlider.getValue())) + "%", juce::dontSendNotification);
        regenerate();
    };
    rateSlider.onValueChange = [this]
    {
        rate = rateSlider.getValue();
        rateValue.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
        regenerate();
    };

    setUpCaption (slicesCaption, "Slices");
    setUpCaption (gapCaption, "Gap");
    setUpCaption (rateCaption, "Rate");
    setUpValueLabel (slicesValue, "4", "Type a slice count (2 - 256)");
    setUpValueLabel (gapValue, "10%", "Type a gap in percent (0 - 99)");
    setUpValueLabel (rateValue, "1.0x", "Type a rate (0.1 - 8x)");
    slicesValue.onTextChange = [this] { slicesTextEntered (slicesValue.getText()); };
    gapValue.onTextChange = [this] { gapTextEntered (gapValue.getText()); };
    rateValue.onTextChange = [this] { rateTextEntered (rateValue.getText()); };

    setUpCanvas (speedCanvas, theme.getAccentColour());
    setUpCanvas (gapCanvas, theme.getAccent2Colour());
    setUpCanvas (velocityCanvas, theme.getAccent3Colour());

    velocityHint.setText ("Expression velocity: Scale / Add build on this, Replace overrides it",
                          juce::dontSendNotification);
    velocityHint.setFont (makeUiFont (9.5f));
    velocityHint.setColour (juce::Label::textColourId, juce::Colour (theme.getAccent3Colour()).withAlpha (0.7f));
    velocityHint.setJustificationType (juce::Justification::centredLeft);
    velocityHint.setInterceptsMouseClicks (false, false);
    addChildComponent (velocityHint);

    const auto wire =
        [this] (GlowButton& button, juce::uint32 glow, const juce::String& tip, int style, std::function<void()> press)
    {
        button.setGlowColour (juce::Colour (glow));
        button.setStyle (style, false);
        button.setTooltip (tip);
        button.onClick = std::move (press);
        addAndMakeVisible (button);
    };
    wire (applyButton, 0xff22c55e, "Apply: keep the chop live on the notes (editable later)", 1,
          [this]
          {
              if (onApply)
                  onApply();
          });
    wire (bakeButton, 0xfff59e0b, "Bake: split the notes into real separate notes", 3,
          [this]
          {
              if (onBake)
                  onBake();
          });
    wire (cancelButton, 0xffef4444, {}, 2,
          [this]
          {
              if (onCancel)
                  onCancel();
          });
    applyButton.setPrimary (true);
    wire (scanButton, 0xff475569, "Re-read the Rhythms folder", 0, [this] { rescanRhythmsKeepingSelection(); });
    wire (openButton, 0xff475569, "Open the Rhythms folder (drop .mid rhythms in)", 0,
          []
          {
              const auto folder = getRhythmsFolder();

              if (folder.isDirectory() || folder.createDirectory().wasOk())
                  platform::openWithDesktop (folder);
          });
    wire (saveButton, 0xff475569, "Save these chop settings as a preset", 0, [this] { savePresetAs(); });

    scanButton.setVisible (false);
    openButton.setVisible (false);

    rhythmViewport.setViewedComponent (&rhythmList, false);
    rhythmViewport.setScrollBarsShown (true, false);
    addChildComponent (rhythmViewport);

    loadRhythmLibrary();

    HistSnap start;
    start.speed = start.gapCurve = start.velocity = {};
    history.current = start;
    bindHistory();

    setSize (juce::roundToInt (baseWidth * scale()), windowHeightForMode());
    updateModeVisibility();
}

ChopDialog::~ChopDialog()
{
    for (auto* slider : { &slicesSlider, &gapSlider, &rateSlider })
        slider->setLookAndFeel (nullptr);
}

void ChopDialog::setUpCanvas (WaveformCanvas& canvas, juce::uint32 colour)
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
    canvas.setPoints (chopFlatCurve());
    canvas.onChange = [this] { regenerate(); };
    addChildComponent (canvas);
}

void ChopDialog::setUpValueLabel (juce::Label& label, const juce::String& text, const juce::String& tooltip)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (10.5f));
    label.setJustificationType (juce::Justification::centredRight);
    label.setEditable (true, true, false);
    label.setTooltip (tooltip);
    label.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getTextColour()));
    addAndMakeVisible (label);
}

void ChopDialog::setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeUiFont (10.5f));
    label.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getSecondaryTextColour()));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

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
        s.speed = speedCanvas.points;
        s.gapCurve = gapCanvas.points;
        s.velocity = velocityCanvas.points;
        return s;
    };
    history.restore = [this] (const HistSnap& s)
    {
        setSlices (s.slices);
        setGap (s.gap);
        followCurve = s.followCurve;
        setRate (s.rate);
        selectedRhythm = rhythms.empty() ? 0 : std::clamp (s.selectedRhythm, 0, (int) rhythms.size() - 1);
        mode = s.mode;
        updateModeVisibility();

        // setPoints fires onChange, which regenerates; the history is restoring, so nothing is marked
        speedCanvas.setPoints (s.speed);
        gapCanvas.setPoints (s.gapCurve);
        velocityCanvas.setPoints (s.velocity);
        regenerate();
        repaint();
    };
}

float ChopDialog::scale() const { return (float) getAppSettings().getUiScalePercent() / 100.0f; }

//==============================================================================
void ChopDialog::setSlices (int n)
{
    slicesSlider.setValue (n, juce::dontSendNotification);
    slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
}

void ChopDialog::setGap (double fraction)
{
    gapSlider.setValue (fraction * 100.0, juce::dontSendNotification);
    gapValue.setText (juce::String (juce::roundToInt (gapSlider.getValue())) + "%", juce::dontSendNotification);
}

void ChopDialog::setRate (double r)
{
    rate = r;
    rateSlider.setValue (r, juce::dontSendNotification);
    rateValue.setText (juce::String (r, 1) + "x", juce::dontSendNotification);
}

int ChopDialog::getSlices() const { return (int) slicesSlider.getValue(); }

double ChopDialog::getGapFraction() const { return gapSlider.getValue() / 100.0; }

void ChopDialog::loadRhythmLibrary()
{
    rhythms = builtInChopRhythms();
    builtInRhythmCount = (int) rhythms.size();
    loadUserRhythms();
    layoutRhythmList();
}

void ChopDialog::loadUserRhythms()
{
    rhythms.resize ((std::size_t) builtInRhythmCount);

    for (auto& user : readUserRhythms (getRhythmsFolder()))
        rhythms.push_back (std::move (user));
}

void ChopDialog::rescanRhythmsKeepingSelection()
{
    const auto* selected = getSelectedRhythm();
    const auto name = selected != nullptr ? selected->name : juce::String();
    loadUserRhythms();
    selectedRhythm = 0;

    for (std::size_t i = 0; i < rhythms.size(); ++i)
        if (rhythms[i].name == name)
        {
            selectedRhythm = (int) i;
            break;
        }

    layoutRhythmList();

    if (mode == 1)
        regenerate();
}

const NamedChopRhythm* ChopDialog::getSelectedRhythm() const noexcept
{
    return selectedRhythm >= 0 && selectedRhythm < (int) rhythms.size() ? &rhythms[(std::size_t) selectedRhythm]
                                                                        : nullptr;
}

double ChopDialog::snapGapPercent (double value) { return std::clamp (std::round (value / 5.0) * 5.0, 0.0, 99.0); }

double ChopDialog::snapRate (double value) { return std::clamp (std::round (value * 2.0) / 2.0, 0.5, 8.0); }

void ChopDialog::setChopKeyText (const juce::String& keyText)
{
    chopKeyText = keyText;
    applyButton.setKeyHint (keyText);
    repaint();
}

//==============================================================================
void ChopDialog::slicesTextEntered (const juce::String& text)
{
    const int n = text.trim().getIntValue();

    if (n >= 2 && n <= 256)
        slicesSlider.setValue (n, juce::sendNotificationSync);

    slicesValue.setText (juce::String (getSlices()), juce::dontSendNotification);
}

void ChopDialog::gapTextEntered (const juce::String& text)
{
    const auto digits = text.retainCharacters ("0123456789.");

    if (digits.isNotEmpty())
        if (const auto v = readNumber (digits); v && *v >= 0.0 && *v <= 99.0)
            gapSlider.setValue (std::round (*v), juce::sendNotificationSync);

    gapValue.setText (juce::String (juce::roundToInt (gapSlider.getValue())) + "%", juce::dontSendNotification);
}

void ChopDialog::rateTextEntered (const juce::String& text)
{
    const auto rest = text.removeCharacters ("xX \t");

    if (const auto v = readNumber (rest); v && *v >= 0.1 && *v <= 8.0)
    {
        rate = *v;
        rateSlider.setValue (rate, juce::dontSendNotification);
        regenerate();
    }

    rateValue.setText (juce::String (rate, 1) + "x", juce::dontSendNotification);
}

//==============================================================================
void ChopDialog::updateModeVisibility()
{
    const bool slices = mode == 0;
    slicesSlider.setVisible (slices);
    slicesCaption.setVisible (slices);
    slicesValue.setVisible (slices);
    rhythmViewport.setVisible (! slices);
    scanButton.setVisible (! slices);
    openButton.setVisible (! slices);
    rateSlider.setVisible (! slices);
    rateCaption.setVisible (! slices);
    rateValue.setVisible (! slices);
    updateCurveVisibility();

    if (! slices)
        layoutRhythmList();

    resized();
    repaint();
}

void ChopDialog::updateCurveVisibility()
{
    speedCanvas.setVisible (curveTab == 0);
    gapCanvas.setVisible (curveTab == 1);
    velocityCanvas.setVisible (curveTab == 2);
    velocityHint.setVisible (hasVelocityExpression && curveTab == 2);
}

void ChopDialog::regenerate()
{
    history.markDirty();
    lastCuts = computeCutPositions();
    repaint();

    if (onPreview)
        onPreview (lastCuts);
}

std::vector<double> ChopDialog::computeCutPositions() const
{
    if (mode == 0)
        return ::velmora::model::computeCutPositions (getSlices(), speedCanvas.points);

    return rhythmCutList (computeRhythmSlices());
}

std::vector<ChopRhythm::Piece> ChopDialog::computeRhythmSlices() const
{
    const auto* rhythm = getSelectedRhythm();

    if (mode != 1 || rhythm == nullptr)
        return {};

    return ::velmora::model::computeRhythmSlices (speedCanvas.points, rate, rhythm->rhythm);
}

int ChopDialog::windowHeightForMode() const { return juce::roundToInt ((mode == 0 ? 337.0f : 373.0f) * scale()); }

int ChopDialog::divideCountFor (int chip) const { return chopDivideCount (regionBeats, chip, noteKind); }

int ChopDialog::highlightedDivideChip() const
{
    int highlighted = -1;

    for (int chip = 0; chip < 4; ++chip)
        if (divideCountFor (chip) == getSlices())
            highlighted = chip;

    return highlighted;
}

juce::String ChopDialog::infoLineText() const
{
    const int n = getSlices();
    const double each = regionBeats / (double) (n < 2 ? 1 : n);
    return juce::String (regionBeats, 2) + " beats  |  " + juce::String (n) + " slices  |  " + juce::String (each, 3)
           + " beats each  |  " + juce::String (each * 60000.0 / tempoBpm, 1) + " ms at " + juce::String (tempoBpm, 1)
           + " BPM";
}

} // namespace velmora::ui
