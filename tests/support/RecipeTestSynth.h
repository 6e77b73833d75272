/*
 * Fakes an outside synth and the surroundings the recipe actions work in, so that tests can run
 * without a real plug-in. A test adds parameters to the synth, points the surroundings at it and
 * afterwards reads what was counted or recorded. State passed to the surroundings goes straight on
 * to the synth, which splits it into an opaque block and, if switched on, one float per parameter.
 * Without a synth the surroundings report empty names and not ready, yet still count the calls.
 */
#pragma once

#include "support/StubAudioProcessor.h"
#include "ui/editor/files/RecipeActions.h"
#include "ui/recipes/RecipeSaveDialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cstring>
#include <functional>
#include <vector>

/** A parameter as a hosted plug-in reports it: an identifier, a name, a value and its own display texts (three
    decimals unless given), automatable unless told. Its text-to-value call finds the first of 0, 0.001 ... 1 that
    shows the text, else reads the text as a number. */
class RecipeTestParameter : public juce::HostedAudioProcessorParameter
{
public:
    using TextFunction = std::function<juce::String (float)>;

    RecipeTestParameter (juce::String parameterId, juce::String parameterName, float initialValue,
                         TextFunction textFunction = {}, bool canAutomate = true)
        : id (std::move (parameterId))
        , name (std::move (parameterName))
        , value (initialValue)
        , text (std::move (textFunction))
        , automatable (canAutomate)
    {
    }

    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    // Stays 0 whatever initial value the test gave.
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float v, int maximumLength) const override
    {
        // Three decimals give each of the 1001 steps searched below a text of its own, so a
        // default text leads back to its exact step.
        return (text != nullptr ? text (v) : juce::String (v, 3)).substring (0, maximumLength);
    }
    float getValueForText (const juce::String& wanted) const override
    {
        // When several steps share a text, the lowest wins: if whole percents are shown by
        // rounding down, "50" gives 0.5 although 0.509 shows it too.
        for (int i = 0; i <= 1000; ++i)
            if (getText ((float) i / 1000.0f, 1000) == wanted)
                return (float) i / 1000.0f;

        // This result is not clamped, so "2.5" gives 2.5.
        return wanted.getFloatValue();
    }
    bool isAutomatable() const override { return automatable; }
    juce::String getParameterID() const override { return id; }

private:
    juce::String id, name;
    float value;
    TextFunction text;
    bool automatable;
};

/** An outside synth whose whole state is a block it hands out and takes back, with the parameters a test adds. */
class RecipeTestSynth : public StubAudioProcessor
{
public:
    RecipeTestParameter& addTestParameter (const juce::String& id, const juce::String& name, float value,
                                           RecipeTestParameter::TextFunction text = {}, bool automatable = true)
    {
        // The processor owns the parameter once it is added, so the returned reference lives as
        // long as the synth.
        auto* parameter = new RecipeTestParameter (id, name, value, std::move (text), automatable);
        addParameter (parameter);
        return *parameter;
    }

    // The cast is unchecked: index must be in range and name a parameter made by addTestParameter.
    RecipeTestParameter& parameter (int index) { return *static_cast<RecipeTestParameter*> (getParameters()[index]); }

    /** The state block, followed by every parameter's value when stateHoldsValues is set. */
    void getStateInformation (juce::MemoryBlock& block) override
    {
        block = state;

        if (stateHoldsValues)
            for (auto* p : getParameters())
                appendValue (block, p->getValue());
    }

    void setStateInformation (const void* data, int size) override
    {
        auto count = (size_t) size;

        if (stateHoldsValues)
        {
            const auto values = (size_t) getParameters().size() * sizeof (float);
            // Values sit at the end, so the block is what precedes them: 13 bytes with two
            // parameters leave 5. Data shorter than the values leaves an empty block.
            count = count >= values ? count - values : 0;

            // Only whole floats are read: 6 bytes for two parameters set the first and leave the
            // second as it was.
            for (int i = 0; i < getParameters().size() && count + (size_t) (i + 1) * sizeof (float) <= (size_t) size;
                 ++i)
            {
                float value = 0.0f;
                // Copied bytewise because a block of, say, 5 bytes leaves the floats unaligned.
                std::memcpy (&value, static_cast<const char*> (data) + count + (size_t) i * sizeof (float),
                             sizeof (float));
                getParameters()[i]->setValue (value);
            }
        }

        state = juce::MemoryBlock (data, count);
    }

    juce::MemoryBlock state { "patch", 5 };
    // Must be the same when saving and restoring, or values end up in the block or block bytes are
    // read as values.
    bool stateHoldsValues = false;

private:
    static void appendValue (juce::MemoryBlock& block, float value) { block.append (&value, sizeof (float)); }
};

/** Recipe surroundings for tests: one synth (or none), what was shown and asked, and a component the dialog covers. */
struct RecipeTestSurroundings : velmora::ui::RecipeActions::Surroundings
{
    // Not owned: the test keeps it alive while it is set here.
    RecipeTestSynth* synth = nullptr;
    juce::String name { "Fakesynth" }, path { "/plugins/Fakesynth.vst3" };
    bool ready = true;
    int bendRange = 48;
    juce::StringArray toasts; ///< "title|text|hold"
    bool mark = false;
    int markChanges = 0, hides = 0, shows = 0, statesSet = 0;
    juce::Component* parent = nullptr;

    juce::AudioProcessor* getPluginInstance() override { return synth; }
    juce::String getPluginName() override { return synth != nullptr ? name : juce::String(); }
    juce::String getPluginFilePath() override { return synth != nullptr ? path : juce::String(); }
    bool isPluginReady() override { return synth != nullptr && ready; }
    void setPluginState (const juce::MemoryBlock& state) override
    {
        ++statesSet;

        if (synth != nullptr)
            synth->setStateInformation (state.getData(), (int) state.getSize());
    }
    int getBendRange() override { return bendRange; }
    void showToast (const juce::String& title, const juce::String& text, float hold) override
    {
        toasts.add (title + "|" + text + "|" + juce::String (juce::roundToInt (hold)));
    }
    void setRecordingMark (bool recording) override
    {
        // Counts changes only, so setting the same mark twice adds one at most.
        markChanges += recording != mark ? 1 : 0;
        mark = recording;
    }
    void hidePluginEditor() override { ++hides; }
    void showPluginEditor() override { ++shows; }
    juce::Component* getDialogParent() override { return parent; }
    void showConfirmation (std::unique_ptr<velmora::ui::ConfirmDialog>, std::function<void (bool)> onAnswer) override
    {
        // Declines at once, inside the call, and the dialog is discarded without being shown.
        if (onAnswer != nullptr)
            onAnswer (false);
    }
};
