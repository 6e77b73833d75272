#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** What a thread holds while it belongs to an audio workgroup. Releasing it (or destroying it) leaves the
    workgroup. Linux has no workgroups, so holding one changes nothing about how the thread is scheduled.
*/
class WorkgroupToken
{
public:
    WorkgroupToken() = default;
    ~WorkgroupToken() { reset(); }

    WorkgroupToken (const WorkgroupToken&) = delete;
    WorkgroupToken& operator= (const WorkgroupToken&) = delete;

    /** Leaves the workgroup this token joined, if any. */
    void reset() noexcept { joined = false; }

    /** True while the token stands for a joined workgroup. */
    explicit operator bool() const noexcept { return joined; }

private:
    friend class AudioWorkgroup;
    bool joined = false;
};

/** A host's audio workgroup: the set of threads that share the deadline of its audio callback.

    The framework version we build on has no such type, and Linux hosts report none; this stand-in keeps
    the value, so that the code which passes workgroups around stays the same, and joining one only marks
    the token.
*/
class AudioWorkgroup
{
public:
    AudioWorkgroup() = default;

    /** An empty workgroup (as hosts give when they report none) or a valid one. */
    static AudioWorkgroup makeValid() noexcept
    {
        AudioWorkgroup w;
        w.valid = true;
        return w;
    }

    /** Leaves the token's earlier workgroup, then joins this one when it is valid. */
    void join (WorkgroupToken& token) const noexcept
    {
        token.reset();
        token.joined = valid;
    }

    explicit operator bool() const noexcept { return valid; }
    bool operator== (const AudioWorkgroup& other) const noexcept { return valid == other.valid; }
    bool operator!= (const AudioWorkgroup& other) const noexcept { return ! operator== (other); }

private:
    bool valid = false;
};
} // namespace platform

} // namespace velmora::model
