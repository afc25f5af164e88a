#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// EGAIS at the cash desk: the alcohol-sale options, the recognition of
// strong alcohol and beer, the excise marks and alcohol parameters kept in a
// receipt, the EGAIS cheque reported to the transport module (and its
// cancellation), the slip the registers print from the module's reply, and
// the debug variant of the report. The floors below it reach it through
// their hooks (EgaisSlip for the drivers, JrnEgais, KtnEgais, DusEgais),
// installed when it is made and answering pegaiskas.

#include "exchange/DusEgais.h"
#include "fiscal/EgaisSlip.h"
#include "journal/JrnEgais.h"
#include "marking/KtnEgais.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

class BinFldDsr;
class BinTabDsr;
class FiscReg;
class FmtChk;
class Http;
class JrnCurCh;
class OperationProgress;
class QWidget;

// The result of a cheque report: rc 0 success or nothing to send, -1 EGAIS
// sale switched off, 1 a failure of the report, else the HTTP object's code;
// msg the joined messages of a failure.
struct TypeAlkChekRez
{
    int rc = 0;
    QString msg;
};

class EgaisTellor : public QObject, public EgaisSlip, public JrnEgais, public KtnEgais, public DusEgais
{
    Q_OBJECT
public:
    // "признак алкогольной продукции"
    static constexpr int PRIZN_NET = 0, PRIZN_OTDEL = 1, PRIZN_DOP1 = 2, PRIZN_SPRAV = 3, PRIZN_KNOPKA = 4;
    // "параметры алкогольной продукции"
    static constexpr int PARM_NET = 0, PARM_SPRAVTOV = 1, PARM_SPRAVALK = 2;
    // "перемещение в торговый зал"
    static constexpr int PEREM_PIV = 0, PEREM_KRA = 1, PEREM_VSE = 2;
    // The piece a text record holds of a long text.
    static constexpr int TXT_FIRST = 0, TXT_MID = 1, TXT_LAST = 2, TXT_WHOLE = 3;

    explicit EgaisTellor(QObject *parent = nullptr);

    // Reads the four option tables, the copies of the EGAIS exchange
    // settings and the cheque templates; false when EGAIS at the desk cannot
    // work (each reason logged).
    [[nodiscard]] bool init();

    // ---- Options ----
    // The beer control as its item number: 0 "-", 1 "+", 2 "только для
    // операции 'вскрытие тары'".
    int getKontrPiv() const override { return kontrPivItem; }
    void setKontrAlk(bool on);
    void setKontrPiv(bool on);
    bool getParmSUP() const;
    // Stores "отложенные чеки" and switches the deferred receipts: 0 done;
    // 1 the options file not written, the switch as it was; 2 the file and
    // the switch changed but not its XML copy, from which the next start
    // takes the old value back.
    [[nodiscard]] int setParmSUP(bool on);

    // ---- Recognition of a goods record ----
    void ifAlkPivEgais(QByteArray *tov, bool knopka, bool *alk, bool *piv, bool vskrTari = false);
    [[nodiscard]] bool ifAlkEgais(QByteArray *tov, bool knopka, bool vskrTari = false);
    [[nodiscard]] bool ifPivEgais(QByteArray *tov) override;
    void ifAlkPivDus(QByteArray *tov, bool *alk, bool *piv);
    [[nodiscard]] bool ifAlkDus(QByteArray *tov);
    [[nodiscard]] bool ifPivDus(QByteArray *tov);

    // ---- Alcohol parameters ----
    // Adds the ALKPARM record of the goods line tovRec unless it has one.
    [[nodiscard]] bool putAlkParm(JrnCurCh *chek, int tovRec);
    QString getAlkParm(const QString &code, QByteArray *tov);
    // "1;code;capacity;strength" of a goods record; empty unless the
    // parameters come from the goods directory.
    QString getAlkParmFromSpravTov(QByteArray *tov) const override;

    // ---- Marks in a receipt ----
    // The mark in its three pieces at the receipt's end: the index of the
    // first, or -1 when a piece was not placed (none of it is left then).
    [[nodiscard]] int putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int tovRec);
    QString getEgaisMarka(JrnCurCh *chek, int tovRec, QByteArray *image = nullptr);
    QString egaisMarka(JrnCurCh *chek, int tovRec) override { return getEgaisMarka(chek, tovRec); }
    [[nodiscard]] int findEgaisMarka(JrnCurCh *chek, const QByteArray &marka);
    [[nodiscard]] bool testEgaisTov(JrnCurCh *chek, int tovRec, int *vseOtpr);
    [[nodiscard]] bool testEgaisMarkaTov(JrnCurCh *chek, int tovRec);
    [[nodiscard]] bool testEgais(JrnCurCh *chek, int *vseOtpr);
    // The receipt holds a mark not yet reported.
    [[nodiscard]] bool testEgaisMarkaTov(JrnCurCh *chek);
    // Every mark of the receipt is reported (its slip is due).
    [[nodiscard]] bool testEgaisKvitTov(JrnCurCh *chek);

    // ---- Two registers ----
    bool frForKra() const override;

    // ---- The cheque ----
    TypeAlkChekRez putAlkChek(JrnCurCh *chek, bool otmena, QWidget *parent);
    // A cheque the module took before a restart, its answer lost with the
    // power: the receipt's marks set as reported, with no ticket (none
    // came); false when a record could not be changed.
    [[nodiscard]] bool markTaken(JrnCurCh *chek);
    QByteArray chekAlkToHttp(bool otmena);
    QByteArray chekAlkV34ToHttp(bool otmena);
    void postChek(const QByteArray &xml);
    [[nodiscard]] int rdcChekOtvet();
    // The ticket's texts as records of the receipt: the first record's
    // index, -1 when a record could not be put.
    [[nodiscard]] int putEgaisKvit(JrnCurCh *chek, const QString &suffix);
    [[nodiscard]] int putEgaisText(JrnCurCh *chek, const QString &oper, const QString &text);
    void setRptExecWin(QWidget *parent);
    [[nodiscard]] int getFrForKraPiv();
    QString getAlkVolume(const QString &code, QByteArray *tov);
    void lastMsg(int level, const QString &text);
    QString getLastMsg() const { return lastMsgText; }

    // ---- The slip and the texts for printers ----
    [[nodiscard]] int printKvit(JrnCurCh *chek, FiscReg *fr, bool naOsnovnom, bool otrez) override;
    [[nodiscard]] int printLines(int section);
    QString getEgaisText(JrnCurCh *chek, const QString &oper) override;
    void vtReport(JrnCurCh *doc);

    // ---- Debug mode ----
    TypeAlkChekRez putAlkChekDbg(JrnCurCh *chek, bool otmena, QWidget *parent);
    void postDbgChek(const QByteArray &xml);
    void dbgSndPostReq();
    QByteArray dbgChekToHttp(bool otmena);
    void progress(const QString &text, qint64 done, qint64 total);
    void delRptExecWin();

    // ---- Options, as init reads them ----
    int priznAlk = PRIZN_NET, parmAlk = PARM_NET;
    BinFldDsr *fldPriznAlk = nullptr;
    int otdelKra = 0, otdelPiv = 0;
    bool kontrKra = false, kontrKraVskr = false, kontrPiv = false;
    int kontrPivItem = 0;
    bool zaprShkOtkrCena = false, dublMarkaSmen = false, predvChekBeznal = false, zaprOtlChek = false;
    bool dbgMode = false;
    QTime kraOt, kraDo, pivOt, pivDo;
    QString vremProdAlk;
    const QString vremProdSpravTov = QStringLiteral("справочник товаров");
    bool parmSUP = false;
    int peremVZal = PEREM_VSE;
    bool mrkIzTtn = false;
    bool printNetShk = false;
    QString peremVArh;
    bool flDus = false;
    BinTabDsr *optProdDsr = nullptr, *optProdAdmDsr = nullptr, *optAvtOstDsr = nullptr, *optSpisPivDsr = nullptr;
    QString optProdFn, optAvtOstFn, optSpisPivFn;
    QString fsrarId, inn, kpp, licAddress, shopName, ownForm, utmHost, utmPort;
    int utmTimeout = 10, msgLevel = 0;
    Http *pHttp = nullptr;
    QString obrCheque, obrChequeBottle, obrChequeNopdf, obrChequeV3, obrChequeV3Bottle, obrChequeV4,
        obrChequeV4Bottle;
    // The desk part started and works: set by the start-up, which then asks
    // the back-office link (askDus).
    bool kasActive = false;
    // ---- The settings as the back-office links read them ----
    bool deskActive() const override { return kasActive; }
    BinFldDsr *alkField() const override { return fldPriznAlk; }
    int kraOtdel() const override { return otdelKra; }
    int pivOtdel() const override { return otdelPiv; }
    bool pivControl() const override { return kontrPiv; }
    QTime saleFrom(bool beer) const override { return beer ? pivOt : kraOt; }
    QTime saleTo(bool beer) const override { return beer ? pivDo : kraDo; }
    // The Darizad link asked whether it recognises alcohol, once the desk part
    // is active; an answer "no" is logged.
    void askDus();
    // flDus, the link asked first when it has not been yet.
    bool dusOn();
    bool dusPending = false;

    // ---- Working state of the cheque ----
    JrnCurCh *curChek = nullptr;
    bool otvetReady = false;
    int otvetRc = 0;
    QString otvetText;
    QString kvitUrl, kvitSign, kvitVer, kvitErr;
    QString lastMsgText;
    bool waitOtvet = false;
    OperationProgress *execWin = nullptr;
    bool execWinOk = false;
    QWidget *parentWin = nullptr;
    bool dbgErr = false;
    int waitStepMs = 100;        // tests shorten it
    qint64 maxAnswer = 1024 * 1024;  // the reply of a cheque is a few lines

    // ---- Working state of the slip ----
    FiscReg *curFr = nullptr;
    FmtChk *fmt = nullptr;
    QString kvitDate, kvitSmena, kvitZavNom;

    // ---- vtReport ----
    QString vtShk, vtMarka, vtPref, vtKvit, vtNazv;
    QDate vtDate;
    QTime vtTime;
    int vtNomChek = 0;
    QString vtKkm, vtFio;
    int vtKasNom = 0, vtZnom = 0, vtFr = 0;

public slots:
    void slOtmena();
    void slOtvet(int rc);

private:
    // Records put at the receipt's end whole or not at all (a cut mark or
    // url would go to the regulator or print as another): the index of the
    // first, or -1 when one was not placed, the ones placed taken back.
    [[nodiscard]] static int putWhole(JrnCurCh *chek, const QList<QByteArray> &recs, const QString &what);
    // The common start of a report: the checks, the window, the document;
    // false with *early the answer when nothing is to be sent.
    [[nodiscard]] bool beginReport(JrnCurCh *chek, bool otmena, QWidget *parent, const QString &title, TypeAlkChekRez *early,
                     QByteArray *doc);
    // The common frame of a report after the document was built: the
    // reply judged, the receipt updated on success.
    TypeAlkChekRez judgeReply(bool otmena);
    // The receipt's lines marked and the ticket put: false when a record
    // could not be changed or put.
    [[nodiscard]] bool updateChek(bool otmena);
    // The receipt's marks set as reported (or, otmena, as recalled): false
    // when a record could not be changed.
    [[nodiscard]] bool setReported(JrnCurCh *chek, bool otmena);
    // The bottle entries of the receipt as the builders' walk gives them.
    struct Bottle
    {
        QString marka, ean, price, volume;
    };
    QList<Bottle> bottles(bool withVolume);
    // Kassa, shift and number of the cheque for the register fr (0 main,
    // 1 additional).
    void chekKassa(int fr, QString *kassa, QString *shift, int *number);
    QByteArray multipartBody(const QByteArray &xml, QString *boundary);
    QString utmUrl() const;
    bool started = false;    // a cheque is in flight; late replies are dropped
    int markFieldLen() const;
};

// The EGAIS link of the desk; null when EGAIS is not configured.
extern EgaisTellor *pegaiskas;

#endif
