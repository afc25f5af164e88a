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
    [[nodiscard]] bool init();
    [[nodiscard]] bool prhAlkInit();

    EgaisZalSkladOst *getZalSkladOst() const { return zsOst; }
    EgaisPrihAlk *getPrhAlk() const { return prhAlk; }
    // "по вскрытию тары" (the default): opened containers are written off at the desk.
    QString getSpisanie() const { return spisanie.isEmpty() ? QStringLiteral("по вскрытию тары") : spisanie; }

    // The menu's entries as reports. execReport: 0 done, 1 failed (text in
    // getLastMsg), 2 the periodic reports not stopped, 3 the menu not usable,
    // 4 a name not its own; other values come from the operation run.
    virtual void getReports(QStringList *list);
    [[nodiscard]] virtual int execReport(const QString &name, QWidget *parent);
    QString getLastMsg() const { return lastMsgText; }
    void lastMsg(int level, const QString &text);

    // ---- Operations ----
    [[nodiscard]] int testUTM();
    [[nodiscard]] int provedDocum();
    [[nodiscard]] int zsOstatki(bool zal);
    [[nodiscard]] int priemTTN();
    [[nodiscard]] int prosmTTN();
    [[nodiscard]] int prosmARH();
    [[nodiscard]] int zsProdPoINN();
    [[nodiscard]] int egaisToV(int v);
    // The reply to the version notice v (2 to 4) read and the table set.
    [[nodiscard]] int testToV(int v);
    [[nodiscard]] int testToV2() { return testToV(2); }
    [[nodiscard]] int testToV3() { return testToV(3); }
    [[nodiscard]] int testToV4() { return testToV(4); }
    [[nodiscard]] int allSupToTrext();
    [[nodiscard]] int alkogol();
    [[nodiscard]] int alkAvtOst(QWidget *parent);
    [[nodiscard]] int testFunk(QWidget *parent);
    // Readers of a reply (file without ".xml"): true on failure; a document
    // of another type gives false with the outputs untouched.
    [[nodiscard]] bool razbReplyRestBCode(const QString &file, QString *regId, QStringList *marks);
    [[nodiscard]] bool getTicQueryRestBCode(const QString &file, QString *conclusion, QString *comment);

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
    [[nodiscard]] int readWaybills(bool download);
    void clearAll();
    // The temporary receipt "EgaisDocum" over the shift journal's layout.
    [[nodiscard]] bool initChek();
    static QStringList alkItems();
};

// The EGAIS documents menu; null when EGAIS documents are not set up.
extern EgaisDocums *pegaisdocs;

#endif
