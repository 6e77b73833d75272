#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/equation/Equation.h"
#include "ui/widgets/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Equation window, a child of the piano roll's canvas: the user types y = f(x), sets its parameters a to d,
    the stretch of bars it fills and how y becomes pitch, and sees the notes it makes. It edits one settings record
    and holds no note logic: after every change it calls onSettingsChanged, and its owner computes the notes, writes
    them (or the error) into previewNotes and previewError and repaints it. Place, Cancel and Play only call back;
    the window never closes itself.

    The window is 460 x UI scale wide (its owner sizes it); its height follows equationBoxHeight,
    presetsAreaHeight, the shown parameter sliders and the More section.
*/
class EquationDialog
    : public juce::Component
    , public juce::TextEditor::Listener
    , public juce::KeyListener
    , public juce::Timer
{
public:
    explicit EquationDialog (const EquationGen::Settings& initialSettings);
    ~EquationDialog() override;

    /** A number field: a plain space calls onSpace instead of typing, and pasted text loses its spaces. */
    class NumberEditor : public juce::TextEditor
    {
    public:
        std::function<void()> onSpace;

        bool keyPressed (const juce::KeyPress& key) override;
        void insertTextAtCaret (const juce::String& textToInsert) override;
    };

    //==============================================================================
    std::function<void (const EquationGen::Settings&)> onSettingsChanged;
    std::function<void()> onPlace;
    std::function<void()> onCancel;
    std::function<void()> onPlayToggle;
    std::function<bool()> isPlaying;
    /** The pitch a text names, negative when it names none (the Centre field). */
    std::function<double (const juce::String&)> parsePitch;
    std::function<juce::String (double)> formatPitch;
    double beatsPerBar = 4.0;
    /** The window's needed height may have changed. */
    std::function<void()> onLayoutChanged;
    std::function<void()> onReturnFocus;
    /** A plain space was typed in a number field. */
    std::function<void()> onSpaceKey;

    EquationGen::Settings settings;
    std::vector<NoteData> previewNotes; ///< written by the owner after each computation
    juce::String previewError; ///< written by the owner; empty when the last computation made notes
    bool moreOpen = false;

    //==============================================================================
    /** Writes the settings into every field and slider without notifications (a field that already shows the
        value keeps its text and caret).
    */
    void syncEditorsFromSettings();

    /** Repaints and calls onSettingsChanged with the settings. */
    void settingsChanged();

    /** Places the children and computes the hit rectangles from the settings and the width; repaints. */
    void layoutControls();

    /** The equation box's height in unscaled units: 48 up to one line, else 18 per line (at most 7) + 12. */
    float equationBoxHeight() const;

    /** The preset chips' rows at the window's width (460 before it has one), in unscaled units. */
    float presetsAreaHeight() const;

    /** How many of the parameter sliders the equation shows (those it uses, none while it has an error). */
    int shownSliderCount() const;

    /** Puts a preset's text, parameters and range into the settings, with the mapping a rhythm preset needs. */
    void applyPreset (const EquationGen::Preset& preset);

    /** Three decimals with the trailing zeros and point removed: 1.5, 4, -0.125. */
    static juce::String formatEquationNumber (double value);

    /** The hit and drawing rectangles of the last layout and paint. */
    struct Layout
    {
        juce::Rectangle<float> titleBar, closeBox, statusLine, presetsArea, previewBox, modeRow, moreToggle,
            mappingLabel, stepLabel, snapLabel, helpText, glideChip, notesChip, beatsChip, fitChip, perYChip;
        std::array<juce::Rectangle<float>, 4> stepChips;
        std::array<juce::Rectangle<float>, 3> snapChips;
        std::vector<juce::Rectangle<float>> presetChipRects;
    };
    const Layout& getLayout() const noexcept { return layout; }

    // The children, for the owner's focus and the tests
    juce::TextEditor& getEquationEditor() noexcept { return *equationEditor; }
    juce::TextEditor& getStartBarField() noexcept { return *startBarField; }
    juce::TextEditor& getLengthField() noexcept { return *lengthField; }
    juce::TextEditor& getSpanField() noexcept { return *spanField; }
    juce::TextEditor& getCentreField() noexcept { return *centreField; }
    juce::TextEditor& getXFromField() noexcept { return *xFromField; }
    juce::TextEditor& getXToField() noexcept { return *xToField; }
    juce::TextEditor& getSemitonesPerYField() noexcept { return *semitonesPerYField; }
    juce::TextEditor& getBreakField() noexcept { return *breakField; }
    juce::TextEditor& getClipField() noexcept { return *clipField; }
    juce::Slider& getParamSlider (int index) noexcept { return paramSliders[(std::size_t) index]; }
    GlowButton& getPlaceButton() noexcept { return placeButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }
    GlowButton& getPlayButton() noexcept { return playButton; }
    bool isSnapChosenByUser() const noexcept { return snapChosenByUser; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void timerCallback() override;

private:
    /** The part of the UI scale the window applies itself: none under the editor's transform. */
    float scale() const;
    /** The fields' fonts at the window's scale; set again only when that scale changes. */
    void applyFieldFonts (float s);
    void setupField (juce::TextEditor& editor);
    void readNumberField (juce::TextEditor& editor);
    void readCentreField();
    void setModeNotes (bool notes);
    void toggleBeatsMapping();
    bool pressMoreSection (juce::Point<float> p);

    // Painting (EquationDialogPaint.cpp)
    void paintPreview (juce::Graphics& g) const;
    void paintMoreSection (juce::Graphics& g);
    void drawChip (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool lit) const;
    void drawFieldLabel (juce::Graphics& g, const juce::TextEditor* editor, const juce::String& label) const;
    bool mouseOver (juce::Rectangle<float> r) const;

    bool dragging = false;
    bool snapChosenByUser = false;
    juce::ComponentDragger dragger;

    std::unique_ptr<juce::TextEditor> equationEditor;
    std::unique_ptr<NumberEditor> startBarField, lengthField, spanField;
    std::unique_ptr<juce::TextEditor> centreField;
    std::unique_ptr<NumberEditor> xFromField, xToField, semitonesPerYField, breakField, clipField;
    std::array<juce::Slider, 4> paramSliders;
    GlowButton placeButton { "Place" }, cancelButton { "Cancel" }, playButton { "Play" };
    bool playingShown = false;
    float fieldFontScale = 0.0f;

    Layout layout;
    std::array<bool, 4> sliderShown {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquationDialog)
};

} // namespace velmora::ui
