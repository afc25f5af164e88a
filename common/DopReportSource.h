#ifndef Z7_COMMON_DOPREPORTSOURCE_H
#define Z7_COMMON_DOPREPORTSOURCE_H

// A component above the model that owns reports of its own (a bank terminal
// driver, the SBP payment): the report lists offer its names and run a
// chosen report by asking each source until one answers other than 4. The
// start-up installs the function that lists the sources; without it there
// are none.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class JrnCurCh;
class QWidget;

class DopReportSource
{
public:
    virtual ~DopReportSource() = default;
    // Appends the source's report names.
    virtual void getReports(QStringList *list) = 0;
    // 4: not one of its reports; 0 done; otherwise failed (getLastMsg).
    [[nodiscard]] virtual int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) = 0;
    virtual QString getLastMsg() = 0;

    // The source's place in the reports' running order, set by the
    // start-up: 5 the main bank terminal, 9 the additional one, 10 the
    // others (the SBP payment). A bank terminal's report runs with the
    // background network exchanges held back.
    int rptIndex = 10;
    bool isBankTerminal() const { return rptIndex == 5 || rptIndex == 9; }
};

using DopReportSources = std::function<QList<DopReportSource *>()>;

// Installs the list function; returns the one before.
DopReportSources setDopReportSources(DopReportSources sources);
// The sources at this moment, in the order they are asked.
QList<DopReportSource *> dopReportSources();

#endif
