#include "ui/roll/tools/RollTuningSnap.h"

#include "support/PianoRollTestSupport.h"

#include "model/tuning/TuningLibrary.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollmtsespfollowtest
{
namespace
{
/** The stand-in MTS-ESP master library's controls, loaded from its path. */
struct StandInMtsMaster
{
    StandInMtsMaster()
    {
        library.open (VELMORA_FAKE_MTS_LIBRARY);
        setMaster = reinterpret_cast<void (*) (bool, const char*)> (library.getFunction ("fakeMtsSetMaster"));
        setOffset = reinterpret_cast<void (*) (int, double)> (library.getFunction ("fakeMtsSetOffsetCents"));
    }

    ~StandInMtsMaster()
    {
        if (isReady())
        {
            setMaster (false, "");

            for (int note = 0; note < 128; ++note)
                setOffset (note, 0.0);
        }
    }

    bool isReady() const noexcept { return setMaster != nullptr && setOffset != nullptr; }

    juce::DynamicLibrary library;
    void (*setMaster) (bool, const char*) = nullptr;
    void (*setOffset) (int, double) = nullptr;
};

class RollMtsEspFollowTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        ASSERT_TRUE (master.isReady()) << VELMORA_FAKE_MTS_LIBRARY;
        snap().setMtsEspLibraryCandidates ({ VELMORA_FAKE_MTS_LIBRARY });
    }

    RollTuningSnap& snap() { return roll.getTuningSnap(); }

    /** Runs the roll timer's ticks of one poll (every eighth polls); true when one of them reloaded. */
    bool tickOnePoll()
    {
        bool reloaded = false;

        for (int i = 0; i < 8; ++i)
            reloaded = snap().timerTick() || reloaded;

        return reloaded;
    }

    StandInMtsMaster master;
};
} // namespace

// Tuning Snap following MTS-ESP reads the connected master through the roll's client: its scale loads under the
// master's name, and the roll timer's poll reloads it when the master retunes, and only then
TEST_F (RollMtsEspFollowTest, FollowingAMasterLoadsItsScaleAndThePollFollowsItsChanges)
{
    master.setMaster (true, "Stand-in Meantone");
    master.setOffset (64, -13.7);
    snap().setActiveTuningIndex (followMtsEspTuningIndex);
    snap().setOn (true);
    snap().loadActiveTuning();

    EXPECT_TRUE (snap().hasMtsEspMaster());
    EXPECT_EQ (snap().mtsMasterScaleName(), "Stand-in Meantone");
    ASSERT_TRUE (snap().isTuningLoaded());
    EXPECT_NE (snap().getMtsFingerprint(), 0.0);
    const auto first = snap().getMtsFingerprint();
    EXPECT_FALSE (tickOnePoll()) << "an unchanged master reloads nothing";

    master.setOffset (64, -20.0);
    EXPECT_TRUE (tickOnePoll()) << "the master's new tuning is read on the next poll";
    EXPECT_NE (snap().getMtsFingerprint(), first);
    EXPECT_FALSE (tickOnePoll());

    // Off, the poll leaves the tuning alone however the master changes
    snap().setOn (false);
    master.setOffset (64, -5.0);
    EXPECT_FALSE (tickOnePoll());

    // A master that stops leaves the roll with no master and, on reload, no loaded tuning
    master.setMaster (false, "");
    EXPECT_FALSE (snap().hasMtsEspMaster());
    snap().loadActiveTuning();
    EXPECT_FALSE (snap().isTuningLoaded());
    EXPECT_EQ (snap().mtsMasterScaleName(), juce::String());
}
} // namespace rollmtsespfollowtest
