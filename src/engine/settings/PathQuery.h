#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The one way a state's stored paths reach the file system. A path on a mount that does not answer can hold a
    query for as long as the mount likes, so a host's thread never asks: while a DeferScope is alive on a thread,
    the state code on it keeps the stored text and leaves the queries to a loader thread.
*/
namespace pathquery
{
enum class Kind
{
    exists,
    isFile
};

using Query = bool (*) (const juce::File& file, Kind kind);

/** Asks the file system (or the query a test put in its place). Any thread but a host's. */
bool ask (const juce::File& file, Kind kind);

inline bool exists (const juce::File& file) { return ask (file, Kind::exists); }
inline bool isFile (const juce::File& file) { return ask (file, Kind::isFile); }

/** Tests: replaces the file system's answers; nullptr puts them back. */
void replaceForTests (Query query) noexcept;

/** Whether this thread is inside a DeferScope. */
bool deferred() noexcept;

/** While alive, the state code on this thread keeps stored paths as text and asks nothing. */
class DeferScope
{
public:
    DeferScope() noexcept;
    ~DeferScope();

    DeferScope (const DeferScope&) = delete;
    DeferScope& operator= (const DeferScope&) = delete;

private:
    bool previous;
};
} // namespace pathquery

} // namespace velmora::engine
