#pragma once

#include "processor/plugin/sides/ProcessorKeySpelling.h"
#include "processor/plugin/sides/TriggerDialogHost.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** The processor's side of the MIDI trigger window: its trigger part's learn, slots and routes, the instance
    settings' timeline and the roll's published key spelling. Owned by the processor's roll link.
*/
class ProcessorTriggerDialogHost final : public TriggerDialogHost
{
public:
    ProcessorTriggerDialogHost (VelmoraAudioProcessor& owner, const ProcessorKeySpelling& spellingToRead) noexcept
        : processor (owner)
        , spelling (spellingToRead)
    {
    }

    void beginTriggerLearn (int index) override;
    void cancelTriggerLearn() override;
    int getTriggerLearnIndex() const override;
    bool applyTriggerLearn() override;

    double getLoopStartBar() const override;
    int getTimeSignatureNumerator() const override;
    int getTimeSignatureDenominator() const override;
    std::uint32_t getPlayingCueMask() const override;
    double getMainNotesEnd() const override;
    KeySpelling getNoteSpelling() const override { return spelling.get(); }

    std::vector<TriggerModRoute>* getTriggerModRoutes() override;
    TriggerRouteSources getLiveRouteSources() const override;
    bool isRouteLearnArmed() const override;
    void setRouteLearnArmed (bool armed) override;
    int takeLearnedRouteSource (int& cc) override;

    bool isModMatrixOpen() const override { return modMatrixOpen; }
    void setModMatrixOpen (bool open) override { modMatrixOpen = open; }

private:
    VelmoraAudioProcessor& processor;
    const ProcessorKeySpelling& spelling;
    bool modMatrixOpen = false;
};

} // namespace velmora::processor
