#ifndef Z7_TESTS_DESK_SCRIPTREPORTS_H
#define Z7_TESTS_DESK_SCRIPTREPORTS_H

// A reports service double: the X and Z reports answer what the test sets,
// count their calls and may run a step of the test while they "print".
#include "admin/Reports.h"

#include "journal/JrnCurCh.h"

#include <QStringList>

#include <functional>

class ScriptReports : public Reports
{
public:
    TypeErrText_ xReport(int kasNom, QWidget *) override
    {
        ++xCalls;
        lastKas = kasNom;
        if (onX)
            onX();
        return xRez;
    }
    TypeErrText_ zReport(int kasNom, QWidget *) override
    {
        ++zCalls;
        lastKas = kasNom;
        if (onZ)
            onZ();
        return zRez;
    }
    TypeErrText_ dopReport(const QString &name, int, JrnCurCh *chek, QWidget *) override
    {
        dopNames << name;
        if (onDop)
            onDop(chek);
        return dopRez;
    }
    // Ends a report that went on in its own window.
    void end(int code, const QString &text, const QString &name)
    {
        TypeErrRpt r;
        r.code = code;
        r.text = text;
        r.text2 = name;
        emit snEndRpt(r);
    }

    TypeErrText_ xRez, zRez, dopRez;
    QStringList dopNames;
    std::function<void(JrnCurCh *)> onDop;
    int xCalls = 0, zCalls = 0, lastKas = -1;
    std::function<void()> onX, onZ;
};

#endif
