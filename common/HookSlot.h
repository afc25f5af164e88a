#ifndef Z7_COMMON_HOOKSLOT_H
#define Z7_COMMON_HOOKSLOT_H

// Where a lower floor finds the service above it that answers its hook: the
// hook class derives from HookSlot<itself>, the service installs a source
// (a function giving the service in use, or none) when it is made, and the
// lower code asks Hook::current(). Without a source there is no service.
template <class Hook>
class HookSlot
{
public:
    using Source = Hook *(*)();

    // The service in use, or none.
    static Hook *current()
    {
        const Source s = source();
        return s ? s() : nullptr;
    }
    // Installs where current() looks; returns the source installed before.
    static Source install(Source s)
    {
        const Source old = source();
        source() = s;
        return old;
    }

private:
    static Source &source()
    {
        static Source s = nullptr;
        return s;
    }
};

#endif
