#ifndef DPSIMCOM_H
#define DPSIMCOM_H

#include "devices/display/DplPok.h"

class FmtChk;
class QTimer;

// The common base of the character displays: the settings, the code page,
// receipt records turned into lines through the display templates, the
// closed-desk text and the running-line advert. A driver adds opening and
// closing its device, its geometry and setLines.
class DpSimCom : public DplPok
{
    Q_OBJECT
public:
    explicit DpSimCom(QObject *parent = nullptr);
    ~DpSimCom() override;

    [[nodiscard]] bool init(const TypeDopOborudDpParam &parm) override;
    void term() override;
    void notWork() override;
    void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum) override;
    void reklama(int index) override;
    [[nodiscard]] bool initDp(const QString &port, int speed) override;
    [[nodiscard]] bool initDpFmt() override;
    void setCodec(const QString &name) override;
    void slTimeout() override;

    // The text fitted to the line: padded with spaces or cut.
    QString dplL(const QString &text) const;
    // One step of the running line.
    void putReklama();

    // The advert states: off, pause running, running line.
    enum { RekOff = 0, RekPause = 1, RekRun = 2 };

    QList<TypeFrDpStr> *listDp = nullptr;
    FmtChk *fmtChk = nullptr;
    QString codecName;
    // 1 Windows-1251, 2 IBM866, 3 UTF-8.
    int codecKind = 1;
    bool dbg = false;
    QString rekText;
    int rekPos = 0;
    QString rekMode;
    int rekPause = 60000;
    int rekPeriod = 100;
    int rekState = RekOff;
    QTimer *rekTimer = nullptr;

protected:
    // Replaces the line list by lines (taking them over).
    void putList(QList<TypeFrDpStr> *lines);
    void stopReklama();
};

#endif
