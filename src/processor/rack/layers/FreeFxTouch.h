#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
class FreeFxTouch;
class RackLiveValues;

/** Which effect parameter of the rack the user last moved by hand, for the "map the last touched parameter"
    commands. Written on the message thread by the listeners; none and -1 at start. */
struct TouchCapture
{
    std::atomic<FreeFxTouch*> lastTouchedFx { nullptr };
    std::atomic<int> lastTouchedParam { -1 };

    /** Set while the rack itself sets effect parameters: those changes are not the user's. */
    std::atomic<bool> suspended { false };

    /** The macro values: while they are pushed nothing is captured, and what a macro drives is mapped already. */
    const RackLiveValues* liveValues = nullptr;

    /** True while a mouse button is down: only then is a change the user's hand on an effect's window. */
    std::function<bool()> isMouseButtonDown = isAnyMouseButtonDown;

    /** The system's mouse buttons as they are now (a plug-in's own window gets its clicks without us). */
    static bool isAnyMouseButtonDown();
};

/** The parameter listener on one effect plug-in of the rack, known by its node path (a graph effect's path, or
    "X" layer "_" index and "B" bus "_" index for insert effects). A change or gesture start made on the message
    thread (host automation arrives on the audio thread and is never captured) while a mouse button is down and
    capture is not suspended, of a parameter no macro drives, makes it the last touched one. It removes itself from its
    plug-in when it goes; the plug-in must outlive it. */
class FreeFxTouch final : public juce::AudioProcessorListener
{
public:
    FreeFxTouch (TouchCapture& capture, const juce::String& nodeId, juce::AudioProcessor& plugin);
    ~FreeFxTouch() override;

    const juce::String& getNodeId() const noexcept { return nodeId; }
    void setNodeId (const juce::String& newId) { nodeId = newId; }
    juce::AudioProcessor& getPlugin() const noexcept { return plugin; }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    void touched (int parameterIndex);

    TouchCapture& capture;
    juce::String nodeId;
    juce::AudioProcessor& plugin;

    JUCE_DECLARE_NON_COPYABLE (FreeFxTouch)
};

} // namespace rack

} // namespace velmora::processor
