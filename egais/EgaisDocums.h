#ifndef Z7_EGAIS_EGAISDOCUMS_H
#define Z7_EGAIS_EGAISDOCUMS_H

// The administrator's EGAIS menu: it owns the waybill module and the stock
// object, offers its reports to the report dispatcher and runs the items of
// its documents and stock menus. Windows come through EgaisWinServices.

#include "common/TypeErrText.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EgaisPrihAlk;
class EgaisReg3Ost;
class EgaisSprav;
class JCCRepr;
class JrnCurCh;
class XmlDomReduc;
class EgaisZalSkladOst;
class QWidget;

class EgaisDocums : public QObject
{
    Q_OBJECT
public:
    explicit EgaisDocums(QObject *parent = nullptr);
    ~EgaisDocums() override;

    // The waybill module and the stock object; false leaves every report at 3.
    bool init();
    bool prhAlkInit();

    EgaisZalSkladOst *getZalSkladOst() const { return zsOst; }
    EgaisPrihAlk *getPrhAlk() const { return prhAlk; }
    // "по вскрытию тары" (the default): opened containers are written off at the desk.
    QString getSpisanie() const { return spisanie.isEmpty() ? QStringLiteral("по вскрытию тары") : spisanie; }

    // The menu's entries as reports. execReport: 0 done, 1 failed (text in
    // getLastMsg), 2 the periodic reports not stopped, 3 the menu not usable,
    // 4 a name not its own; other values come from the operation run.
    virtual void getReports(QStringList *list);
    virtual int execReport(const QString &name, QWidget *parent);
    QString getLastMsg() const { return lastMsgText; }
    void lastMsg(int level, const QString &text);

    // ---- Operations ----
    int testUTM();
    int provedDocum();
    int zsOstatki(bool zal);
    int priemTTN();
    int prosmTTN();
    int prosmARH();
    int zsProdPoINN();
    int egaisToV(int v);
    // The reply to the version notice v (2 to 4) read and the table set.
    int testToV(int v);
    int testToV2() { return testToV(2); }
    int testToV3() { return testToV(3); }
    int testToV4() { return testToV(4); }
    int allSupToTrext();
    int alkogol();
    int alkAvtOst(QWidget *parent);
    int testFunk(QWidget *parent);
    // Readers of a reply (file without ".xml"): true on failure; a document
    // of another type gives false with the outputs untouched.
    bool razbReplyRestBCode(const QString &file, QString *regId, QStringList *marks);
    bool getTicQueryRestBCode(const QString &file, QString *conclusion, QString *comment);

    // The item slots of the documents and stock menus: the chosen row.
    TypeErrText_ execSubRpt(int row, QWidget *menuWin);
    TypeErrText_ execZsSubRpt(int row, QWidget *menuWin);
    TypeErrText_ execAlkSubRpt(int row, QWidget *menuWin);

    EgaisPrihAlk *prhAlk = nullptr;
    EgaisZalSkladOst *zsOst = nullptr;
    EgaisReg3Ost *reg3Ost = nullptr;
    EgaisSprav *sprav = nullptr;
    JCCRepr *chekRepr = nullptr;
    JrnCurCh *chek = nullptr;
    XmlDomReduc *reduc = nullptr;
    QStringList rptNames, docNames, zsNames, alkNames;
    bool initErr = true;
    bool prhAlkOk = false;
    bool zsOstOk = false;
    bool zsZal = false;
    QString rptName, zsName, alkName;
    QWidget *rptParent = nullptr;
    QWidget *docsWin = nullptr;
    QString spisanie;
    QString lastMsgText;

signals:
    void snEndRpt(TypeErrRpt rez);

private:
    QString errPrhInit() const;
    QString frame(const QString &text) const;
    int readWaybills(bool download);
    void clearAll();
    // The temporary receipt "EgaisDocum" over the shift journal's layout.
    bool initChek();
    static QStringList alkItems();
};

// The EGAIS documents menu; null when EGAIS documents are not set up.
extern EgaisDocums *pegaisdocs;

#endif
