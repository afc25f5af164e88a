#ifndef Z7_COMMON_HOOKSLOT_H
#define Z7_COMMON_HOOKSLOT_H

// Where a hook that a lower floor declares is installed: the hook class T
// derives from HookSlot<T>, and the service above installs a source that
// answers the object in use, or none. Without a source there is none.

template <class T>
class HookSlot
{
public:
    using Source = T *(*)();

    // The object in use, or none.
    static T *current()
    {
        const Source s = slot();
        return s ? s() : nullptr;
    }
    // Installs where current() looks; returns the source installed before.
    static Source install(Source source)
    {
        const Source old = slot();
        slot() = source;
        return old;
    }

private:
    static Source &slot()
    {
        static Source s = nullptr;
        return s;
    }
};

#endif
