/*
 * Holds one callable behind a single three-argument signature, so that callers need not know which
 * form of handler was installed. Construction and assignment both pass through `wrap`, which
 * adapts a two-argument callable by dropping the level.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

/** The editor's replaceable two-line toast. A call may give a level (0 fades at once, each level holds the toast
    longer and adds its close mark); a handler may take the level or leave it out. */
class ToastHook
{
public:
    using Handler = std::function<void (const juce::String& title, const juce::String& text, float level)>;

    ToastHook() = default;
    ToastHook (std::nullptr_t) noexcept {}

    /* The condition leaves `ToastHook` arguments to the ordinary copy and move. Without it,
       copying a non-const hook would choose this template and store the hook as a callable, and a
       copy of an empty hook would then test as set. */
    template <typename Callable, typename = std::enable_if_t<! std::is_same_v<std::decay_t<Callable>, ToastHook>>>
    ToastHook (Callable&& callable)
        : handler (wrap (std::forward<Callable> (callable)))
    {
    }

    ToastHook& operator= (std::nullptr_t) noexcept
    {
        handler = nullptr;
        return *this;
    }

    template <typename Callable, typename = std::enable_if_t<! std::is_same_v<std::decay_t<Callable>, ToastHook>>>
    ToastHook& operator= (Callable&& callable)
    {
        handler = wrap (std::forward<Callable> (callable));
        return *this;
    }

    /* With no handler set, the call does nothing. */
    void operator() (const juce::String& title, const juce::String& text, float level = 0.0f) const
    {
        if (handler)
            handler (title, text, level);
    }

    explicit operator bool() const noexcept { return static_cast<bool> (handler); }
    friend bool operator== (const ToastHook& hook, std::nullptr_t) noexcept { return ! hook; }
    friend bool operator!= (const ToastHook& hook, std::nullptr_t) noexcept { return static_cast<bool> (hook); }

private:
    template <typename Callable>
    static Handler wrap (Callable&& callable)
    {
        using Stored = std::decay_t<Callable>;

        /* Tested on an lvalue of the stored type, as that is how the kept copy is called. A
           callable that accepts both forms gets the level. The lambda is mutable so that a
           callable with a non-const call operator works too. */
        if constexpr (std::is_invocable_v<Stored&, const juce::String&, const juce::String&, float>)
            return Handler (std::forward<Callable> (callable));
        else
            return [c = Stored (std::forward<Callable> (callable))] (
                       const juce::String& title, const juce::String& text, float) mutable { c (title, text); };
    }

    Handler handler;
};
