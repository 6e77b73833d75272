/*
 * Builds and runs a floating form that edits one settings record. Typed text reaches the record
 * through textEditorTextChanged, slider moves through their own callbacks, and chip presses
 * through mouseDown, which tests the rectangles of the last layout. These paths end in
 * settingsChanged, which repaints and hands the record to the owner. The opposite direction is
 * syncEditorsFromSettings, which writes without notifications so that the two directions cannot
 * trigger each other. The owner's callbacks are tested before use, so the window also works with
 * none of them set, as is the case during construction.
 */
#include "ui/tools/EquationDialog.h"

#include "engine/settings/AppSettings.h"
#include "ui/tools/EquationText.h"
#include "ui/widgets/AppSettingsDesktop.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::String numberCharacters ("0123456789.-+eE ");

/** A number field's reading: the trimmed text holds only number characters and is not empty. */
bool readNumberText (const juce::String& text, double& value)
{
    // The character test is only a coarse filter: a half-typed "-" passes it and reads as 0, so a
    // caller for which zero has no meaning must refuse zero itself.
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly (numberCharacters))
        return false;

    // The exponent form is allowed, so "1e3" reads as 1000, and an exponent too large for a double
    // is refused by the finite test. The output is already overwritten by then, so a caller must
    // not use it after a false result.
    value = trimmed.getDoubleValue();
    return std::isfinite (value);
}
} // namespace

//==============================================================================
bool EquationDialog::NumberEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Only the unmodified space is taken over; with Shift, Ctrl, Command or Alt it goes on to the
    // normal editor handling.
    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isCommandDown() && ! mods.isAltDown())
    {
        if (onSpace)
            onSpace();

        // The key counts as used even when onSpace is empty, so the space neither gets typed nor
        // travels on to a parent component.
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void EquationDialog::NumberEditor::insertTextAtCaret (const juce::String& textToInsert)
{
    // A space can also arrive as inserted text instead of a key press, and it must have the same
    // effect. Pasting exactly one space therefore calls onSpace too.
    if (textToInsert == " ")
    {
        if (onSpace)
            onSpace();

        return;
    }

    // Longer text only loses its spaces, so a pasted "1 000" goes in as "1000".
    juce::TextEditor::insertTextAtCaret (textToInsert.removeCharacters (" "));
}

//==============================================================================
EquationDialog::EquationDialog (const EquationGen::Settings& initialSettings)
    : settings (initialSettings)
{
    setOpaque (false);
    setWantsKeyboardFocus (false);

    equationEditor = std::make_unique<juce::TextEditor>();
    equationEditor->setMultiLine (true, true);
    // Return types a line break here, so textEditorReturnKeyPressed is not called for this box; it
    // serves the single-line fields.
    equationEditor->setReturnKeyStartsNewLine (true);
    equationEditor->setJustification (juce::Justification::topLeft);
    equationEditor->setTextToShowWhenEmpty ("y = sin(x)", juce::Colour (0xff475569));
    setupField (*equationEditor);
    // Key listeners are asked before the editor itself, which lets keyPressed catch Command+Return
    // before the box turns it into a line break.
    equationEditor->addKeyListener (this);
    addAndMakeVisible (*equationEditor);

    // The names a test finds the window, its equation box and its Play button by
    setComponentID ("roll.equation");
    equationEditor->setComponentID ("roll.equation.box");
    playButton.setComponentID ("roll.equation.play");

    const auto makeNumber = [this]
    {
        auto field = std::make_unique<NumberEditor>();
        // onSpaceKey is looked up when the space is typed, so the owner can assign it after
        // construction.
        field->onSpace = [this]
        {
            if (onSpaceKey)
                onSpaceKey();
        };
        field->setJustification (juce::Justification::centredLeft);
        setupField (*field);
        field->addKeyListener (this);
        return field;
    };

    startBarField = makeNumber();
    lengthField = makeNumber();
    spanField = makeNumber();
    centreField = std::make_unique<juce::TextEditor>();
    centreField->setJustification (juce::Justification::centredLeft);
    setupField (*centreField);
    xFromField = makeNumber();
    xToField = makeNumber();
    semitonesPerYField = makeNumber();
    breakField = makeNumber();
    clipField = makeNumber();

    for (auto* field : { (juce::TextEditor*) startBarField.get(), (juce::TextEditor*) lengthField.get(),
                         (juce::TextEditor*) spanField.get(), centreField.get() })
        addAndMakeVisible (*field);

    // Unlike the four fields above, these are added without being made visible.
    for (auto* field :
         { xFromField.get(), xToField.get(), semitonesPerYField.get(), breakField.get(), clipField.get() })
        addChildComponent (*field);

    for (std::size_t i = 0; i < paramSliders.size(); ++i)
    {
        auto& slider = paramSliders[i];
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 44, 16);
        slider.setRange (-10.0, 10.0, 0.01);
        slider.setColour (juce::Slider::trackColourId, juce::Colour (0xcc22c55e));
        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1e293b));
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe2e8f0));
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff243044));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff0a0e18));
        // The index picks the setting: slider 0 writes a and slider 3 writes d. The order must
        // stay the same as that of the values array in syncEditorsFromSettings, or a slider would
        // show one parameter and change another.
        slider.onValueChange = [this, i]
        {
            const double v = paramSliders[i].getValue();
            double* const targets[] = { &settings.a, &settings.b, &settings.c, &settings.d };
            *targets[i] = v;
            settingsChanged();
        };
        slider.onDragStart = [this]
        {
            if (onReturnFocus)
                onReturnFocus();
        };
        addChildComponent (slider);
    }

    placeButton.setPrimary (true);
    placeButton.setGlowColour (juce::Colour (0xff22c55e));
    placeButton.onClick = [this]
    {
        if (onPlace)
            onPlace();
    };
    cancelButton.setGlowColour (juce::Colour (0xff64748b));
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    playButton.setGlowColour (juce::Colour (0xff22c55e));
    playButton.onClick = [this]
    {
        if (onPlayToggle)
            onPlayToggle();
    };

    for (auto* button : { &playButton, &cancelButton, &placeButton })
        addAndMakeVisible (*button);

    // formatPitch is still unset and beatsPerBar still 4 at this point, so the centre appears as a
    // plain number and the bars are counted in four beats. Once the owner has assigned them,
    // another sync is needed for the fields to follow.
    syncEditorsFromSettings();
    layoutControls();
    // Polls isPlaying ten times a second; see timerCallback.
    startTimer (100);
}

EquationDialog::~EquationDialog()
{
    stopTimer();
    equationEditor->removeKeyListener (this);

    // centreField is not in this list because the constructor adds no key listener to it.
    for (auto* field : { startBarField.get(), lengthField.get(), spanField.get(), xFromField.get(), xToField.get(),
                         semitonesPerYField.get(), breakField.get(), clipField.get() })
        field->removeKeyListener (this);
}

float EquationDialog::scale() const { return uiScaleLeftFor (*this); }

void EquationDialog::applyFieldFonts (float s)
{
    // fieldFontScale starts at 0, so the first call with a real scale sets the fonts, and later
    // calls cost nothing until the scale changes.
    if (s == fieldFontScale)
        return;

    fieldFontScale = s;
    equationEditor->applyFontToAllText (
        juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f * s, juce::Font::plain));

    // The casts give the list a single element type, as the fields are a mix of NumberEditor and
    // plain TextEditor.
    for (auto* field : { (juce::TextEditor*) startBarField.get(), (juce::TextEditor*) lengthField.get(),
                         (juce::TextEditor*) spanField.get(), centreField.get(), (juce::TextEditor*) xFromField.get(),
                         (juce::TextEditor*) xToField.get(), (juce::TextEditor*) semitonesPerYField.get(),
                         (juce::TextEditor*) breakField.get(), (juce::TextEditor*) clipField.get() })
        field->applyFontToAllText (makeUiFont (12.0f * s));
}

void EquationDialog::setupField (juce::TextEditor& editor)
{
    // Entering a field selects its content, so typing replaces the old value at once.
    editor.setSelectAllWhenFocused (true);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0a0e18));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe2e8f0));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff243044));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff22c55e));
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x4c22c55e));
    editor.addListener (this);
}

//==============================================================================
juce::String EquationDialog::formatEquationNumber (double value)
{
    if (! std::isfinite (value))
        return "0";

    auto text = juce::String (value, 3);

    // Zeros are stripped only behind a decimal point, since a whole number such as 100 would
    // otherwise shrink to 1.
    if (text.containsChar ('.'))
    {
        while (text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);

        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
    }

    // A tiny negative value rounds to a signed zero: -0.0004 becomes "-0.000", is stripped to "-0"
    // and ends as "0".
    return text == "-0" ? juce::String ("0") : text;
}

void EquationDialog::syncEditorsFromSettings()
{
    const auto show = [] (juce::TextEditor* editor, const juce::String& text)
    {
        // Without a notification the rounded text is not read back: a setting of 0.33333 shows as
        // 0.333 but keeps its full precision.
        if (editor != nullptr && editor->getText() != text)
            editor->setText (text, juce::dontSendNotification);
    };

    // Keeps the two divisions below from dividing by zero when beatsPerBar is zero or negative.
    const double bar = juce::jmax (1e-9, beatsPerBar);

    show (equationEditor.get(), equationtext::toJuce (settings.text));
    // The setting counts beats from 0 while the field counts bars from 1: with 4 beats per bar,
    // beat 8 shows as 8 / 4 + 1 = 3. readNumberField does the inverse, (3 - 1) * 4 = 8.
    show (startBarField.get(), formatEquationNumber (settings.startBeat / bar + 1.0));
    show (lengthField.get(), formatEquationNumber (settings.lengthBeats / bar));
    // One field serves two settings. fitSpan decides which is shown here and which is written in
    // readNumberField, so the fields need a sync whenever fitSpan changes.
    show (spanField.get(), formatEquationNumber (settings.fitSpan ? settings.spanSemitones : settings.semitonesPerY));
    show (centreField.get(), formatPitch ? formatPitch (settings.centre) : formatEquationNumber (settings.centre));
    show (xFromField.get(), formatEquationNumber (settings.xFrom));
    show (xToField.get(), formatEquationNumber (settings.xTo));
    show (semitonesPerYField.get(), formatEquationNumber (settings.semitonesPerY));
    show (breakField.get(), formatEquationNumber (settings.breakSemitones));
    show (clipField.get(), formatEquationNumber (settings.clipSemitones));

    const double values[] = { settings.a, settings.b, settings.c, settings.d };

    // The slider limits what it shows to its own range: a parameter of 12 appears as 10, while the
    // setting stays 12 until the slider is moved.
    for (std::size_t i = 0; i < paramSliders.size(); ++i)
        paramSliders[i].setValue (values[i], juce::dontSendNotification);
}

void EquationDialog::settingsChanged()
{
    // repaint only marks the window for a later paint, so notes or an error the owner writes
    // during the callback below are already in that paint.
    repaint();

    if (onSettingsChanged)
        onSettingsChanged (settings);
}

//==============================================================================
void EquationDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == equationEditor.get())
    {
        // Both values are taken before the new text enters the settings, and compared after the
        // new layout, so that the owner is asked for another height only when one of them has
        // changed and not on every keystroke.
        const float heightBefore = equationBoxHeight();
        const int slidersBefore = shownSliderCount();
        equationtext::assign (settings.text, editor.getText());
        layoutControls();

        if ((heightBefore != equationBoxHeight() || slidersBefore != shownSliderCount()) && onLayoutChanged)
            onLayoutChanged();
    }
    else if (&editor == centreField.get())
    {
        readCentreField();
    }
    else
    {
        readNumberField (editor);
    }

    // Also reached when the typed text was refused; the owner then gets the settings with their
    // previous value.
    settingsChanged();
}

// Runs on every edit, so half-typed input is normal. Text that cannot be read, or a value outside
// a field's range, leaves the setting alone, and the field keeps what was typed until the next
// sync.
void EquationDialog::readNumberField (juce::TextEditor& editor)
{
    double n = 0.0;

    if (! readNumberText (editor.getText(), n))
        return;

    const double bar = beatsPerBar;

    if (&editor == startBarField.get())
    {
        // Bar 1 is the earliest start. Fractions are allowed: with 4 beats per bar, 2.5 gives beat
        // 6.
        if (n >= 1.0)
            settings.startBeat = (n - 1.0) * bar;
    }
    else if (&editor == lengthField.get())
    {
        if (n > 0.0)
            settings.lengthBeats = n * bar;
    }
    else if (&editor == spanField.get())
    {
        // Zero is refused but negative values are accepted. While fitSpan is off, this field and
        // semitonesPerYField edit the same setting.
        if (n != 0.0)
            (settings.fitSpan ? settings.spanSemitones : settings.semitonesPerY) = n;
    }
    else if (&editor == xFromField.get())
    {
        settings.xFrom = n;
    }
    else if (&editor == xToField.get())
    {
        settings.xTo = n;
    }
    else if (&editor == semitonesPerYField.get())
    {
        if (n != 0.0)
            settings.semitonesPerY = n;
    }
    else if (&editor == breakField.get())
    {
        // A negative entry is stored as 0 here and for the clip field, instead of being ignored.
        settings.breakSemitones = juce::jmax (n, 0.0);
    }
    else if (&editor == clipField.get())
    {
        settings.clipSemitones = juce::jmax (n, 0.0);
    }
}

void EquationDialog::readCentreField()
{
    const auto text = centreField->getText().trim();
    // The pitch parser has the first say; plain digits are tried only when it finds no pitch or is
    // not set.
    double pitch = parsePitch ? parsePitch (text) : -1.0;

    // Written as a negated comparison so that a NaN from the parser also counts as no pitch.
    if (! (pitch >= 0.0))
    {
        // The minus sign is not among these characters, so "-5" leaves the centre unchanged.
        if (! text.containsOnly ("0123456789."))
            return;

        pitch = text.getDoubleValue();
    }

    // Accepts the MIDI note range, including fractions such as 60.5; 128 is ignored.
    if (pitch >= 0.0 && pitch <= 127.0)
        settings.centre = pitch;
}

void EquationDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Edits are already in the settings by now, so this only tidies the field: a refused entry,
    // such as a length of 0, is replaced by the last accepted value.
    syncEditorsFromSettings();

    if (onReturnFocus)
        onReturnFocus();
}

void EquationDialog::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (onCancel)
        onCancel();
}

bool EquationDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // JUCE's command modifier is Cmd on macOS and Ctrl on other platforms.
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isCommandDown())
    {
        if (onPlace)
            onPlace();

        // Reported as used even without an onPlace callback, so the editor does not handle the
        // same Return as well.
        return true;
    }

    return false;
}

// The button's label follows the real playing state, however playback was started or stopped. A
// click on Play does not change the label itself; that happens on the next tick that sees a new
// state.
void EquationDialog::timerCallback()
{
    if (! isPlaying)
        return;

    const bool playing = isPlaying();

    // Avoids a repaint on every tick while nothing changes.
    if (playing == playingShown)
        return;

    playingShown = playing;
    playButton.setButtonText (playing ? "Stop" : "Play");
    playButton.repaint();
}

//==============================================================================
void EquationDialog::setModeNotes (bool notes)
{
    settings.notesMode = notes;

    // Until the user picks a snap chip, the snap follows the mode: 0 turns into 1 for notes, and 1
    // back into 0 otherwise. A snap of 2 is left as it is in both directions.
    if (! snapChosenByUser)
    {
        if (notes && settings.snap == 0)
            settings.snap = 1;
        else if (! notes && settings.snap == 1)
            settings.snap = 0;
    }

    settingsChanged();
}

void EquationDialog::toggleBeatsMapping()
{
    // Only beats mapping with fitSpan off counts as on. If the user has since chosen the fit chip,
    // a press restores the full beats mapping instead of leaving it.
    if (! settings.beatsMapping || settings.fitSpan)
    {
        // Twelve semitones make an octave, so one unit of y moves the pitch by one octave.
        settings.semitonesPerY = 12.0;
        settings.beatsMapping = true;
        settings.fitSpan = false;
        settings.xFrom = 0.0;
        // Raises the clip to at least 60 without lowering a larger one: 24 becomes 60, 72 stays.
        settings.clipSemitones = juce::jmax (settings.clipSemitones, 60.0);
    }
    else
    {
        // Only the two flags go back; semitonesPerY, xFrom and the clip keep the values set when
        // the mapping was turned on.
        settings.beatsMapping = false;
        settings.fitSpan = true;
    }

    syncEditorsFromSettings();
    settingsChanged();
}

void EquationDialog::applyPreset (const EquationGen::Preset& preset)
{
    equationtext::assign (settings.text, equationtext::toJuce (preset.text));
    // Only a and b come from the preset; c and d keep their current values.
    settings.a = preset.a;
    settings.b = preset.b;
    settings.xFrom = preset.xFrom;
    settings.xTo = preset.xTo;

    if (preset.beatsMapping)
    {
        settings.semitonesPerY = 12.0;
        settings.beatsMapping = true;
        settings.fitSpan = false;
        settings.clipSemitones = juce::jmax (settings.clipSemitones, 60.0);

        // A length of zero or less in the preset means that the current length stays.
        if (preset.lengthBeats > 0.0)
            settings.lengthBeats = preset.lengthBeats;

        // Set directly and not through setModeNotes, so the owner is notified once, at the end,
        // with the complete preset. Presets without beats mapping leave the mode and the snap
        // untouched.
        settings.notesMode = preset.notesMode;

        if (! snapChosenByUser)
            settings.snap = preset.notesMode ? 1 : 0;
    }
    else
    {
        settings.beatsMapping = false;
        settings.fitSpan = true;
    }

    // The fields are written silently first, then the layout is computed, and only then does the
    // owner hear of the change.
    syncEditorsFromSettings();
    layoutControls();
    settingsChanged();

    if (onLayoutChanged)
        onLayoutChanged();
}

bool EquationDialog::pressMoreSection (juce::Point<float> p)
{
    if (layout.fitChip.contains (p) || layout.perYChip.contains (p))
    {
        // The two chips exclude each other: a press on perYChip gives false here. The sync that
        // follows swaps the number in spanField.
        settings.fitSpan = layout.fitChip.contains (p);
        syncEditorsFromSettings();
        layoutControls();
        settingsChanged();
        return true;
    }

    // Matched to the step chips by position, so the third chip sets 0.25. The order here must be
    // that of the chips.
    constexpr double steps[] = { 1.0, 0.5, 0.25, 0.125 };

    for (std::size_t k = 0; k < layout.stepChips.size(); ++k)
    {
        if (layout.stepChips[k].contains (p))
        {
            settings.stepBeats = steps[k];
            settingsChanged();
            return true;
        }
    }

    for (std::size_t k = 0; k < layout.snapChips.size(); ++k)
    {
        if (layout.snapChips[k].contains (p))
        {
            // The chip's position is the snap value itself, 0 to 2.
            settings.snap = (int) k;
            // From now on neither a mode change nor a preset alters the snap; nothing in this
            // class clears the flag again.
            snapChosenByUser = true;
            settingsChanged();
            return true;
        }
    }

    return false;
}

void EquationDialog::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.position;

    // Done for every press on the window's own surface, even one that hits no chip.
    if (onReturnFocus)
        onReturnFocus();

    // Tested before the title bar, so a press that lies in both cancels instead of starting a
    // drag.
    if (layout.closeBox.contains (p))
    {
        if (onCancel)
            onCancel();

        return;
    }

    if (layout.titleBar.contains (p))
    {
        dragger.startDraggingComponent (this, event);
        dragging = true;
        return;
    }

    const auto& presets = EquationGen::equationPresets();

    // Chips and presets are paired by index. The double bound keeps the loop inside both lists,
    // including before a layout has filled the rectangles.
    for (std::size_t i = 0; i < layout.presetChipRects.size() && i < presets.size(); ++i)
    {
        if (layout.presetChipRects[i].contains (p))
        {
            applyPreset (presets[i]);
            return;
        }
    }

    if (layout.glideChip.contains (p) || layout.notesChip.contains (p))
    {
        // One test covers both chips: a press on glideChip is not inside notesChip and so passes
        // false.
        setModeNotes (layout.notesChip.contains (p));
        return;
    }

    if (layout.beatsChip.contains (p))
    {
        toggleBeatsMapping();
        return;
    }

    if (layout.moreToggle.contains (p))
    {
        // Opening the section changes no setting, so the owner is told only about the layout.
        moreOpen = ! moreOpen;
        layoutControls();

        if (onLayoutChanged)
            onLayoutChanged();

        return;
    }

    // The section's chips react only while it is open, whatever rectangles the last layout left
    // for them.
    if (moreOpen)
        pressMoreSection (p);
}

void EquationDialog::mouseDrag (const juce::MouseEvent& event)
{
    // Only a press that began on the title bar moves the window. The null argument means no
    // constrainer, so nothing here limits where it can be dragged.
    if (dragging)
        dragger.dragComponent (this, event, nullptr);
}

void EquationDialog::mouseUp (const juce::MouseEvent&) { dragging = false; }

void EquationDialog::resized() { layoutControls(); }

} // namespace velmora::ui
