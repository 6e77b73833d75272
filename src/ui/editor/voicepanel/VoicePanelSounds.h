#pragma once

#include "engine/voice/VoiceSoundTeach.h"
#include "engine/voice/VoiceSoundTriggers.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelContext;
class VoicePanelLayout;
class VoicePanelTrigTab;
struct VoicePanelGeometry;

/** The TRIG page's sound pads as the user meets them: the pad grid with its "+" and "+ REJECT" tiles, the
    fired pad's flash, the status strip that explains every hit, the take chips of the selected sound, GUARD from
    two hits, the hits handed to teaching and the pads' samples loaded into the processor's one-shot slots.
    The sounds themselves are the editor's (its voice panel state); this part keeps only what it draws from.
*/
class VoicePanelSounds
{
public:
    static constexpr int flashTicks = 8; ///< the fired pad flashes for this many timer ticks, fading
    static constexpr juce::int64 diagLogLimit = 2 * 1024 * 1024;
    static constexpr int overviewBins = 48;
    static constexpr double maxSampleSeconds = 4.0;
    static constexpr int auditionSlot = 8; ///< the processor's one-shot slot after the eight pads

    VoicePanelSounds (VoicePanelContext& context, VoicePanelTrigTab& trig, VoicePanelGeometry& geometry);

    /** One timer tick on the TRIG page: the listening glow, the hit flash, GUARD from two hits, the newest
        diagnostics and the newest hit for teaching.
    */
    void tick();

    /** The TRIG page's drawing that is not a child control. */
    void paint (juce::Graphics& g);

    /** A press on the page: a pad selects it, "+" adds a sound, "+ REJECT" adds the reject pad, a take chip arms
        that take's retake (right press: auditions it). False when the press hit none of them.
    */
    bool press (const juce::MouseEvent& e, juce::Point<int> pos);

    /** The layout's grid: one cell per sound, "+", and "+ REJECT" while no sound is the reject pad. */
    void syncGridCells (VoicePanelLayout& layout) const;

    /** The pad cell under a point (-1 none) and the sound it shows (-1 for the tiles or none). */
    int cellAt (juce::Point<int> pos) const;
    int padAt (juce::Point<int> pos) const;
    /** Whether a press at the point would act on the grid: a pad, "+", or "+ REJECT" (for the pointing hand). */
    bool isPressableCell (juce::Point<int> pos) const;

    /** Loads an audio file as a pad's sample: at most its first four seconds, resampled to the processor's rate,
        into the pad's one-shot slot; the pad keeps the path and its overview. Anything unreadable changes nothing.
    */
    void assignPadSample (int padIndex, const juce::File& file);
    /** Every sound's sample again (after a kit was loaded or a sound removed moved the slots). */
    void reloadPadSamples();
    /** A file dropped on the page: on a pad it becomes that pad's sample; true when it was taken. */
    bool dropFileOnPad (const juce::File& file, juce::Point<int> pos);

    /** Right-click on GUARD: "Set from your two fastest hits..." arms the tracker's interval probe. */
    void showGuardMenu();
    /** The GUARD knob's menu, as showGuardMenu shows it; its answer goes to handleGuardMenuResult. */
    juce::PopupMenu buildGuardMenu() const;
    void handleGuardMenuResult (int id);
    void learnGuardFromHits();
    bool isGuardLearnArmed() const noexcept { return guardLearnArmed; }
    /** The probe's answer: ms between the two hits sets the selected sound's guard (and says so), -2 (no two hits
        heard) leaves it and says so, -1 (still waiting) does nothing.
    */
    void applyGuardInterval (float ms);

    /** A hit taken while teaching goes to the teaching engine for the selected sound: its take, the published
        model, the end of teaching, the toast and the teach log's line.
    */
    void teachHit (const VoiceSoundTriggers::TaughtInfo& hit);

    /** A fired pad starts its flash (it fades over the next ticks). */
    void showHit (int pad) noexcept
    {
        lastHitPad = pad;
        lastHitTicks = flashTicks;
    }

    /** A take of the selected sound sounds through the processor's audition slot. */
    void auditionTake (int take);

    /** The status strip's two lines for a decision; names are the sounds' names by slot. */
    struct DiagTexts
    {
        juce::String line, advice;
    };
    static DiagTexts describeDecision (const VoiceSoundTriggers::DecisionInfo& d, const juce::StringArray& names);
    /** The guard from the interval between two hits: 0.8 of it, 30..250 ms. */
    static float guardFromIntervalMs (float intervalMs) noexcept;
    /** Reads at most the first four seconds of every channel (two at most) at targetRate by linear interpolation. */
    static juce::AudioBuffer<float> readPadSample (juce::AudioFormatReader& reader, double targetRate);
    /** The 48-bin peak overview of channel 0. */
    static std::array<float, overviewBins> overviewOf (const juce::AudioBuffer<float>& audio);
    /** Appends one line to a log that stops at 2 MiB; false when nothing was written. */
    static bool appendDiagLine (const juce::File& log, const juce::String& line);

    const juce::String& getDiagLine() const noexcept { return diagLine; }
    const juce::String& getDiagAdvice() const noexcept { return diagAdvice; }
    int getLastHitPad() const noexcept { return lastHitPad; }
    int getLastHitTicks() const noexcept { return lastHitTicks; }
    int getRetakeIndex() const noexcept { return teachState.retakeIndex; }
    bool isSampleLoaded (int pad) const;
    const std::array<juce::Rectangle<int>, 12>& getTakeChipBounds() const noexcept { return padTakeChipBounds; }
    int getAuditionedTake() const noexcept { return auditionedTake; }
    /** The last message teaching gave ("title: text"; empty before the first). */
    const juce::String& getLastTeachMessage() const noexcept { return lastTeachMessage; }

private:
    void followHits();
    void followGuardLearning();
    void followDiagnostics();
    void paintStatus (juce::Graphics& g);
    void paintPad (juce::Graphics& g, int cell);
    void paintTile (juce::Graphics& g, juce::Rectangle<float> cell, bool reject);
    void paintTakeStrip (juce::Graphics& g);
    bool hasRejectPad() const;
    void addRejectPad();
    /** A pad without a sample file plays its sound's first take, once teaching made that its sample. */
    void loadTakeSample (int pad);
    int takeCountOf (int pad) const;
    juce::StringArray soundNames() const;

    VoicePanelContext& ctx;
    VoicePanelTrigTab& trigTab;
    VoicePanelGeometry& geometry;

    juce::String diagLine, diagAdvice, lastTeachMessage;
    int lastDiagSequence = 0, lastTaughtSequence = 0, lastHitCount = 0;
    int lastHitPad = -1, lastHitTicks = 0;
    int auditionedTake = -1, teachSound = -1;
    VoiceSoundTeachState teachState;
    bool guardLearnArmed = false, wasTeachArmed = false;
    float listenPhase = 0.0f;
    std::array<juce::Rectangle<int>, 12> padTakeChipBounds {};
};

} // namespace velmora::ui
