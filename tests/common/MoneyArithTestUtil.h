#ifndef Z7_TESTS_MONEYARITHTESTUTIL_H
#define Z7_TESTS_MONEYARITHTESTUTIL_H

#include "settings/NastrTerm.h"

#include <memory>

// Sets the quantity scale of the terminal settings for the life of the guard
// (creating the settings object when the program has none yet).
class QuantityScaleGuard
{
public:
    explicit QuantityScaleGuard(int scale)
    {
        if (!nastrterm) {
            own.reset(new NastrTerm);
            nastrterm = own.get();
        }
        oldMnog = nastrterm->kolvoMnog;
        oldDel = nastrterm->kolvoDel;
        nastrterm->kolvoMnog = scale;
        nastrterm->kolvoDel = scale;
    }
    ~QuantityScaleGuard()
    {
        nastrterm->kolvoMnog = oldMnog;
        nastrterm->kolvoDel = oldDel;
        if (own)
            nastrterm = nullptr;
    }
    QuantityScaleGuard(const QuantityScaleGuard &) = delete;
    QuantityScaleGuard &operator=(const QuantityScaleGuard &) = delete;

private:
    std::unique_ptr<NastrTerm> own;
    int oldMnog = 0;
    int oldDel = 0;
};

#endif
