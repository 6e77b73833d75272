#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/widgets/ModalButtonLook.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class ParamMappingStrip;

/**
    The mapping strip's controls and what they do on their own: the slot selector (item id = host slot + 1, 0 none
    selected) with its 128 names, the clear button, Learn with its 33 ms timer (the notice when nothing is loaded,
    the watch for the first moved parameter and its binding), the header's "?", the space-lock toggle, and the
    buttons that only forward to a hook of the strip. The strip lends the selector, the clear button, Learn and the
    mapping help "?" to the panel that hosts them (getMappingControl).

    Without the processor's side (setEditorSide) the selector keeps its names and Learn and clear do nothing.
    Message thread only.
*/
class ParamMappingStripControls : private juce::Timer
{
public:
    static constexpr int numSlots = 128;
    static constexpr int timerMs = 33;
    static constexpr int noticeTicks = 60; ///< how long "Load a synth first" and "Bound: " show (about 2 s)
    static constexpr int noMoveTicks = 45; ///< how long "No knob move seen" shows (about 1.5 s)
    static constexpr int maxLearnTicks = 360; ///< a learn that sees no move ends on the tick after this (~12 s)
    static constexpr int countdownStep = 30; ///< the countdown "Move a knob  12s" steps once a second
    static constexpr int effectCodeBase = 100000; ///< an effect's learned parameter: slot x base + index

    explicit ParamMappingStripControls (ParamMappingStrip& owner);
    ~ParamMappingStripControls() override;

    /** The processor the controls map (null: none). Ends a learn that runs. */
    void setEditorSide (processor::EditorSide* newSide);
    processor::EditorSide* getEditorSide() const noexcept { return side; }

    //==============================================================================
    /** Rebuilds the selector's 128 names from the slots' mappings ("Param n" when unmapped), keeping the selection. */
    void refreshMappedParamNames();

    /** The selected host slot (0..127), or -1 when none is. */
    int getSelectedSlot() const noexcept;

    /** The clear button: unmaps the selected slot (nothing without a selection or a processor). */
    void clearSelectedSlot();

    /** Learn, after the button toggled itself: starts or ends a learn. */
    void learnClicked();

    /** Ends a learn: stops the synth's and the effects' watches. Found, the parameter (of the synth, or of the
        effect in fxSlot 0..3) is bound to the selected slot, else to the first free one (slot 0 when all are taken)
        and Learn reads "Bound: " and its name. Not found, a time-out binds the synth's best candidate when it names
        one and otherwise says "No knob move seen"; a plain cancel binds nothing and says nothing.
    */
    void finishLearn (bool found, int index = -1, const juce::String& name = {}, int fxSlot = -1,
                      bool timedOut = false);

    /** One tick of the 33 ms timer: while learning the glow's phase, the synth's and the effects' polls and the
        countdown (the time-out after maxLearnTicks); else the status text's countdown back to "Learn".
    */
    void tick();

    /** The header's "?": the strip's guide hook with its name and note, or the general tips when the note is empty. */
    void showHeaderGuide();

    /** The space-lock toggle: stores and saves "synthSpaceLock", and names what the spacebar drives. */
    void spaceLockClicked();

    /** The detach button reads "Re-dock" while the plug-in editor floats. */
    void setDetached (bool detached);

    bool isLearning() const noexcept { return learning; }
    int getNoticeCountdown() const noexcept { return countdown; }
    int getLearnTicks() const noexcept { return tickCount; }

    /** The learn glow's phase in radians: 0 when a learn starts, 0.12 more every tick. */
    float getPulsePhase() const noexcept { return pulsePhase; }

    /** What the header's "?" shows for a synth without a guide of its own. */
    static const juce::String generalTips;

    //==============================================================================
    VoiceStyle::ModalBtnLF idleLearnLook; ///< the theme's accent: Learn while idle and while a status text shows
    VoiceStyle::ModalBtnLF learningLook; ///< the theme's play colour: Learn while it watches

    juce::ComboBox slotSelector;
    juce::TextButton clearButton, learnButton { "Learn" }, mappingHelpButton { "?" };
    juce::TextButton headerHelpButton { "?" }, checkMpeButton { "Check MPE" }, newSynthButton { "New Synth" };
    juce::TextButton detachButton { "Detach" }, mixerButton { "Mixer" }, resetSizeButton { "Reset Size" };
    juce::TextButton spaceLockButton;

private:
    void timerCallback() override;
    bool pollLearn();
    int learnTargetSlot() const;
    bool anyEffectLoaded() const;
    void startEffectLearn();
    int stopEffectLearn();
    void showStatus (const juce::String& text, int ticks, juce::LookAndFeel* look);

    ParamMappingStrip& strip;
    processor::EditorSide* side = nullptr;

    bool learning = false;
    int tickCount = 0;
    int countdown = 0;
    float pulsePhase = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ParamMappingStripControls)
};

} // namespace velmora::ui
