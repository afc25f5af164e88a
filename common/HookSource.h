#ifndef Z7_COMMON_HOOKSOURCE_H
#define Z7_COMMON_HOOKSOURCE_H

// Where a lower floor finds the service above it that answers its hook:
// the hook class T derives from HookSource<T>, and the service installs a
// function that gives the object in use (or none). Nothing installed, or
// an installed function answering null: current() is null, and the lower
// code goes on as without the service.
//
//     class KtnEgais : public HookSource<KtnEgais> { ... };
//     static_cast<void>(KtnEgais::install([]() -> KtnEgais * { return pegaiskas; }));
//     if (KtnEgais *e = KtnEgais::current()) ...

template <class T>
class HookSource
{
public:
    using Source = T *(*)();

    // The object in use, or none.
    static T *current()
    {
        const Source s = slot();
        return s ? s() : nullptr;
    }
    // Installs where current() looks; returns the one installed before.
    static Source install(Source source)
    {
        const Source old = slot();
        slot() = source;
        return old;
    }

protected:
    ~HookSource() = default;

private:
    static Source &slot()
    {
        static Source s = nullptr;
        return s;
    }
};

#endif
