#pragma once

#include <cstddef>
#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The host's CLAP output event list and the two CLAP events the processor sends on it, in the CLAP standard's
    binary layout (natural alignment; each event 40 bytes, its closing double at byte 32). */
namespace platform
{
struct ClapEventHeader
{
    std::uint32_t size = 0;
    std::uint32_t time = 0; ///< sample position in the host's current block
    std::uint16_t spaceId = 0; ///< 0: the core event space
    std::uint16_t type = 0;
    std::uint32_t flags = 0;
};

enum ClapEventType : std::uint16_t
{
    clapNoteOn = 0,
    clapNoteOff = 1,
    clapNoteExpression = 4
};

struct ClapEventNote
{
    ClapEventHeader header;
    std::int32_t noteId = 0;
    std::int16_t portIndex = 0;
    std::int16_t channel = 0;
    std::int16_t key = 0;
    double velocity = 0.0;
};

struct ClapEventNoteExpression
{
    ClapEventHeader header;
    std::int32_t expressionId = 0;
    std::int32_t noteId = 0;
    std::int16_t portIndex = 0;
    std::int16_t channel = 0;
    std::int16_t key = 0;
    double value = 0.0;
};

static_assert (sizeof (ClapEventHeader) == 16);
static_assert (sizeof (ClapEventNote) == 40 && offsetof (ClapEventNote, velocity) == 32);
static_assert (sizeof (ClapEventNoteExpression) == 40 && offsetof (ClapEventNoteExpression, value) == 32);

/** The host's output event list: try_push copies the event into the host's queue, false when it cannot. */
struct ClapOutputEvents
{
    void* ctx = nullptr;
    bool (*tryPush) (const ClapOutputEvents* list, const ClapEventHeader* event) = nullptr;
};

/** The output event list of the host's current processing call; null where the plug-in runs as no CLAP
    plug-in, which is always the case in this build: the framework version has no CLAP wrapper, so no host hands
    over an output event list (CLAP is notAvailableHere). */
inline const ClapOutputEvents* hostClapOutputEvents() noexcept { return nullptr; }
} // namespace platform

} // namespace velmora::model
