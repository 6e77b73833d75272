/*
 * Lets the user choose the pitch a grid starts on, as one of twelve note keys plus a fine offset
 * in cents, or as a frequency. The state is pitchClass and fine, and rootPitch() joins them into
 * the result. An edit in one field updates that state and rewrites the other field, with the
 * updating flag keeping the rewrite from coming back as an edit. Apply and Return finish with
 * rootPitch(), while Cancel, Escape and a press outside the card finish with NaN, so the receiver
 * of the result has to test for NaN.
 */
#include "ui/tuning/EdoRootDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "model/tuning/Tuning.h"
#include "ui/tuning/GridDialogFrame.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Fonts.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float cardWidth = 440.0f, cardHeight = 300.0f;

/** Rounds half away from zero. */
double roundHalfAway (double x) { return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5); }
} // namespace

// The division count goes into the painted sentence and not into the pitch. A reference that is
// zero, negative or NaN is replaced by 440 Hz, because the comparison fails for each of them.
EdoRootDialog::EdoRootDialog (double currentRootPitch, int divisionCount, double refHz,
                              std::function<juce::String (int)> pitchClassNamer)
    : divisions (divisionCount)
    , referenceHz (refHz > 0.0 ? refHz : 440.0)
    , namer (std::move (pitchClassNamer))
{
    setWantsKeyboardFocus (true);

    // A pitch that is not finite leaves pitchClass and fine at their initial values.
    if (std::isfinite (currentRootPitch))
    {
        // The double fmod folds pitches below 60 into 0 to 12 as well, since fmod keeps the sign
        // of its first argument. For 59.75 the inner result is -0.25 and d is 11.75.
        const double d = std::fmod (std::fmod (currentRootPitch - 60.0, 12.0) + 12.0, 12.0);
        const double nearest = roundHalfAway (d);
        // Rounding can give 12, which the remainder turns into class 0. For d = 11.75 that means
        // class 0 with fine = -25, and rootPitch() returns 59.75 again. fine is measured from the
        // unwrapped nearest, otherwise it would be an octave off.
        pitchClass = ((int) nearest) % 12;
        fine = juce::jlimit (-50.0, 50.0, (d - nearest) * 100.0);
    }

    for (auto* field : { &fineField, &hzField })
    {
        griddialog::styleField (*field, makeUiFont (14.0f));
        field->setIndents (10, 8);
        // A focused text field gets these keys before the dialog does, so the fields need their
        // own handlers beside keyPressed().
        field->onReturnKey = [this] { finish (rootPitch()); };
        field->onEscapeKey = [this] { finish (std::numeric_limits<double>::quiet_NaN()); };
        addAndMakeVisible (*field);
    }

    // This limits length and characters, not form: text such as "+-." can still be typed, so the
    // change handlers have to cope with input that is no number.
    fineField.setInputRestrictions (7, "-+.0123456789");
    hzField.setInputRestrictions (9, ".0123456789");
    fineField.onTextChange = [this] { fineChanged(); };
    hzField.onTextChange = [this] { hzChanged(); };

    applyButton.setGlowColour (juce::Colour (0xff22c55eu));
    applyButton.setPrimary (true);
    applyButton.onClick = [this] { finish (rootPitch()); };
    cancelButton.setGlowColour (juce::Colour (0xffef4444u));
    cancelButton.setPrimary (true);
    cancelButton.onClick = [this] { finish (std::numeric_limits<double>::quiet_NaN()); };
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);

    // The fields are filled last, when pitchClass, fine and referenceHz are settled.
    setFineText();
    setHzText();
}

// With pitchClass from 0 to 11 and fine from -50 to 50, the result lies between 59.5 and 71.5. The
// octave of the incoming pitch or of a typed frequency is not kept.
double EdoRootDialog::rootPitch() const noexcept { return 60.0 + pitchClass + fine / 100.0; }

void EdoRootDialog::finish (double result) { griddialog::finishOnce (*this, finished, onResult, result); }

void EdoRootDialog::setFineText()
{
    // The flag is restored when the scope ends. While it is raised fineChanged() returns at once,
    // so writing the rounded text cannot replace the more exact value in fine.
    const juce::ScopedValueSetter<bool> raised (updating, true);
    fineField.setText (juce::String (fine, 1), false);
}

void EdoRootDialog::setHzText()
{
    const juce::ScopedValueSetter<bool> raised (updating, true);
    hzField.setText (juce::String (midiNoteToHz (rootPitch(), referenceHz), 2), false);
}

void EdoRootDialog::fineChanged()
{
    if (updating)
        return;

    // An empty or unreadable entry counts as 0 cents, and 80 counts as 50. The field keeps what
    // was typed, as rewriting it here would disturb the typing; just the Hz field follows.
    fine = juce::jlimit (-50.0, 50.0, readNumber (fineField.getText()).value_or (0.0));
    setHzText();
    repaint();
}

void EdoRootDialog::hzChanged()
{
    if (updating)
        return;

    const double hz = readNumber (hzField.getText()).value_or (0.0);

    // Values outside this range leave the pitch alone, which also covers an empty field. While
    // 261.6 is being typed, the lone 2 is ignored and 26 is the first value taken.
    if (hz >= 8.0 && hz <= 20000.0)
    {
        const double p = hzToMidiNote (hz, referenceHz);
        const double n = roundHalfAway (p);
        // The remainder of a negative number is negative in C++, so adding 12 and taking it again
        // brings -1 to 11. For p = 68.6, n is 69, the class is 9 and fine is -40. p = 80.6 gives
        // the same pair, an octave being dropped.
        pitchClass = (((int) n) % 12 + 12) % 12;
        fine = juce::jlimit (-50.0, 50.0, (p - n) * 100.0);
        setFineText();
    }

    repaint();
}

juce::Rectangle<float> EdoRootDialog::getCardBounds() const
{
    return griddialog::cardBounds ((float) getWidth(), (float) getHeight(), cardWidth, cardHeight);
}

// Maps a position relative to the card into the dialog and rounds it to whole pixels, so that
// painted parts, child components and hit tests share the same edges even when the card's origin
// is fractional.
juce::Rectangle<float> EdoRootDialog::inCard (float x, float y, float w, float h) const
{
    const auto card = getCardBounds();
    return juce::Rectangle<float> (card.getX() + x, card.getY() + y, w, h).toNearestInt().toFloat();
}

// Used for painting and for hit testing, so the two cannot drift apart. Twelve keys 30 wide at
// steps of 34 span 11 x 34 + 30 = 404, which leaves the 18 px margin on both sides of the 440 px
// card.
juce::Rectangle<float> EdoRootDialog::getNoteKeyBounds (int i) const
{
    return inCard (18.0f + (float) i * 34.0f, 96.0f, 30.0f, 26.0f);
}

juce::String EdoRootDialog::readOut() const
{
    auto text = namer ? namer (pitchClass) : juce::String (pitchClass);

    // Below 0.05 the offset would be shown as 0.0, so it is left out. A positive value gets its
    // plus sign here, while a negative one brings its own minus: 25 reads "+25.0 c" and -40 reads
    // "-40.0 c".
    if (std::abs (fine) >= 0.05)
        text << (fine > 0.0 ? " +" : " ") << juce::String (fine, 1) << " c";

    return text + "  =  " + juce::String (midiNoteToHz (rootPitch(), referenceHz), 2) + " Hz";
}

void EdoRootDialog::resized()
{
    fineField.setBounds (inCard (18.0f, 156.0f, 196.0f, 32.0f).toNearestInt());
    hzField.setBounds (inCard (226.0f, 156.0f, 196.0f, 32.0f).toNearestInt());
    const auto cancel = inCard (cardWidth - 18.0f - 110.0f, cardHeight - 18.0f - 32.0f, 110.0f, 32.0f);
    cancelButton.setBounds (cancel.toNearestInt());
    // Placed from the right edge: Cancel starts at 440 - 18 - 110 = 312, and Apply, 8 px to its
    // left, at 194.
    applyButton.setBounds (
        inCard (cardWidth - 18.0f - 110.0f - 8.0f - 110.0f, cardHeight - 18.0f - 32.0f, 110.0f, 32.0f).toNearestInt());
}

void EdoRootDialog::paint (juce::Graphics& g)
{
    griddialog::paintCard (g, getLocalBounds().toFloat(), getCardBounds(), 1.0f);
    const juce::Colour accent (getThemeManager().getAccentColour());
    const juce::Colour caption (0xff94a3b8u);

    g.setFont (makeUiFontSemiBold (18.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Grid starts on", inCard (18, 16, 404, 24), juce::Justification::centredLeft);

    g.setFont (makeUiFont (12.5f));
    g.setColour (accent);
    g.drawText ("The pitch step 0 of the " + juce::String (divisions)
                    + "-EDO grid sits on. Notes keep sounding as they are.",
                inCard (18, 44, 404, 18), juce::Justification::centredLeft);

    g.setFont (makeLabelFontSemiBold (10.0f));
    g.setColour (caption);
    g.drawText ("NOTE", inCard (18, 76, 404, 14), juce::Justification::centredLeft);
    g.setFont (makeUiFontSemiBold (11.0f));
    g.setColour (accent.withAlpha ((juce::uint8) 230));
    g.drawText (readOut(), inCard (18, 76, 404, 14), juce::Justification::centredRight);

    for (int i = 0; i < 12; ++i)
    {
        const auto key = getNoteKeyBounds (i);
        const bool chosen = i == pitchClass;
        g.setGradientFill (chosen ? juce::ColourGradient::vertical (accent.darker (0.1f), key.getY(),
                                                                    accent.darker (0.4f), key.getBottom())
                                  : juce::ColourGradient::vertical (juce::Colour (0xe0080c14u), key.getY(),
                                                                    juce::Colour (0xf0040810u), key.getBottom()));
        g.fillRoundedRectangle (key, 3.0f);
        g.setColour (chosen ? accent.darker (0.5f) : juce::Colour (0xff475569u));
        g.drawRoundedRectangle (key, 3.0f, 0.8f);
        g.setFont (makeUiFontSemiBold (10.5f));
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xffcbd5e1u));
        g.drawText (namer ? namer (i) : juce::String (i), key, juce::Justification::centred);
    }

    g.setFont (makeLabelFontSemiBold (10.0f));
    g.setColour (caption);
    g.drawText ("FINE (CENTS, -50 TO +50)", inCard (18, 138, 196, 14), juce::Justification::centredLeft);
    g.drawText ("OR ROOT FREQUENCY (HZ)", inCard (226, 138, 196, 14), juce::Justification::centredLeft);

    g.setFont (makeUiFont (11.0f));
    g.setColour (juce::Colour (0xff64748bu));
    g.drawText ("Hz against A4 = " + juce::String (referenceHz, 1) + " Hz (the tuning reference). C = the usual grid.",
                inCard (18, 200, 404, 16), juce::Justification::centredLeft);
}

void EdoRootDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! getCardBounds().contains (e.position))
        return finish (std::numeric_limits<double>::quiet_NaN());

    for (int i = 0; i < 12; ++i)
    {
        if (getNoteKeyBounds (i).contains (e.position))
        {
            // The fine offset stays when another note is picked, so the Hz text is the one that
            // needs rewriting.
            pitchClass = i;
            setHzText();
            repaint();
            return;
        }
    }
}

bool EdoRootDialog::keyPressed (const juce::KeyPress& key)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
        finish (std::numeric_limits<double>::quiet_NaN());
    else if (isPlainKey (key, juce::KeyPress::returnKey))
        finish (rootPitch());

    // Reports each key as handled, so keys the dialog has no use for do not travel on to the
    // components behind it.
    return true;
}

void EdoRootDialog::visibilityChanged()
{
    // Focus can be taken only once the dialog and its parents are on screen, hence isShowing() and
    // not isVisible().
    if (isShowing())
        grabKeyboardFocus();
}

void EdoRootDialog::parentSizeChanged() { griddialog::fillParent (*this); }

} // namespace velmora::ui
