#ifndef Z7_EGAIS_STOCK_EGAISZALSKLADOST_H
#define Z7_EGAIS_STOCK_EGAISZALSKLADOST_H

// The EGAIS stock of the sales hall and of the warehouse: the working folders
// under "ostalk", the numbered rests requests and their replies, the
// parameters of the write-off families and the opening of tare at the desk.
//
// Model code. Every window it opens (table windows, questions, the progress
// window) comes through EgaisWinServices and OperationProgress, which the
// window floor installs. Members spread over egais/stock/ (the stock work)
// and egais/writeoff/ (write-offs) by concern.

#include "directories/ParaZI.h"
#include "egais/EgaisObrProdPoz.h"
#include "egais/EgaisWinServices.h"
#include "egais/writeoff/ArchivedActs.h"
#include "egais/writeoff/SetAvtRptExecWin.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>

class BinFldDsr;
class BinTabDsr;
class JCCRepr;
class JrnCurCh;
class OperationProgress;
class QWidget;
struct TypeKfxDescr;

class EgaisReg3Ost;
class EgaisZalSkladOst : public QObject
{
    Q_OBJECT
public:
    // *ok is set to true: the object is always built; init decides whether
    // it can be used.
    explicit EgaisZalSkladOst(bool *ok = nullptr, QObject *parent = nullptr);
    ~EgaisZalSkladOst() override;

    [[nodiscard]] bool init();

    // ---- Messages ----
    // Logs the text (an error when code is not 0) and appends it, after
    // CR LF when there is text already.
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return lastMsgText; }

    // ---- Table writes ----
    // A field of a row written: false, with the message naming the field and
    // the file, when the file refused it.
    [[nodiscard]] bool setFld(const QString &ffn, int row, const QString &field, const QString &value);
    // The fields of a row written in order, up to the first one refused.
    [[nodiscard]] bool setFlds(const QString &ffn, int row, const QList<QPair<QString, QString>> &fields);
    // The result of a write of the file: false, with the message naming the
    // file, when it failed.
    [[nodiscard]] bool wrOk(bool written, const QString &ffn);
    // After a refused post: the module's refusal (when it gave one) into
    // record 0 of the act as "ошибка при передаче"; the post failed either
    // way, a state not written is told in the message.
    void setPostRefused(const QString &aktFfn);

    // ---- Folders and names ----
    [[nodiscard]] int zsSetDir();
    [[nodiscard]] int zsCreDir(const QString &folder, const QString &subFolder);
    [[nodiscard]] int zsSetEnv(const QString &kind);
    [[nodiscard]] int ostSetDir();
    QString getOstFfn(const QString &name) const;
    QString zsGetFfn(const QString &name) const;
    QString zsGetFdn() const;
    [[nodiscard]] bool zsSetOprSubDir();
    [[nodiscard]] bool spSetSubDir();
    void setNextNomAkt();
    void setFlagAlkAvt(bool f) { flagAlkAvt = f; }
    static QStringList getAllSubDirs(const QString &folder, const QString &pattern);
    [[nodiscard]] bool rdcXML(const QString &relation, const QString &name);
    [[nodiscard]] bool rdcXML(const QString &relation, const QString &xmlName, const QString &txtName);

    // ---- Progress window ----
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    void setRptTitle(const QString &text);

    // ---- Parameters and repairs ----
    [[nodiscard]] int alkInitParm();
    // The members of the place and kind chosen: 0, or 1 (the message set)
    // when the transfer acts file could not be made anew.
    [[nodiscard]] int alkSetParm();
    // An acts file made anew with one record, "ном.док." "нет акта" when
    // noAct: false, with the message, when it cannot be written.
    [[nodiscard]] bool resetActsFile(const QString &ffn, BinTabDsr *dsr, bool noAct);
    void ispravSpravAlk();
    void ispravPosBin();

    // ---- Rests requests ----
    [[nodiscard]] int zsZaprOst(QWidget *parent, bool zal);
    [[nodiscard]] int zsNewZaprOst(QWidget *parent);
    [[nodiscard]] int zsUdalZaprOst();
    [[nodiscard]] int zsUdalZaprOstCur();

    // ---- Rests replies ----
    [[nodiscard]] int zsProvZaprOst(QWidget *parent);
    [[nodiscard]] int zsProvZaprOstCur(QWidget *parent);
    [[nodiscard]] bool creNewZaprOstAkt(const QString &txtFfn, TypeKfxDescr *kfx);
    [[nodiscard]] bool creNewZaprOstAktParm(const QString &txtFfn, TypeKfxDescr *kfx, const QString &aktiFfn);
    [[nodiscard]] bool creNewZaprOstOst(const QString &txtFfn, TypeKfxDescr *kfx);
    [[nodiscard]] bool creNewZaprOstOstParm(const QString &txtFfn, TypeKfxDescr *kfx, const QString &aktiFfn);
    [[nodiscard]] bool zsCreOstBin(const QString &folder);
    [[nodiscard]] bool creNewZaprOstBin(const QString &folder);
    // The requests table rebuilt from the folders: 0, or 1 (the message
    // set) when it is not written or a request's rests do not convert.
    [[nodiscard]] int zsCreAkti();
    [[nodiscard]] int zsCreAktiParm(const QString &dir, const QString &kind, const QString &aktiFfn, BinTabDsr *dsr);
    [[nodiscard]] int zsCreAktiParmNew(const QString &dir, const QString &kind, const QString &aktiFfn, BinTabDsr *dsr);
    [[nodiscard]] int zsCreAktiParmOld(const QString &dir, const QString &kind, const QString &aktiFfn, BinTabDsr *dsr);
    [[nodiscard]] bool zsProsmZaprOst(QWidget *parent);
    [[nodiscard]] int alkXmlToTxt();

    // ---- Rests request per place (one current request a place) ----
    [[nodiscard]] int alkOstClear();
    [[nodiscard]] int alkZaprOst(const QString &mesto, QWidget *parent);
    [[nodiscard]] int alkNewZaprOst(QWidget *parent);
    [[nodiscard]] int alkProvZaprOst(const QString &mesto, QWidget *parent);
    [[nodiscard]] int alkGetOstXml(const QString &kvit, QWidget *parent);
    [[nodiscard]] int alkRdcTicket(const QString &base);
    QStringList alkGetOstTicket(const QString &txtFfn);
    [[nodiscard]] bool alkCreOstBin(const QString &mesto);
    [[nodiscard]] bool alkCreNewZaprOstBin(QWidget *parent);
    [[nodiscard]] int pivFiltr();
    [[nodiscard]] int kraFiltr();
    [[nodiscard]] int alkProsmZaprOst(QWidget *parent);
    [[nodiscard]] int alkOstToArh();
    [[nodiscard]] int alkProtAvtZapr(QWidget *parent);
    [[nodiscard]] int alkDbgRdcTicket();
    // The clock of every date, time and act number (the runs' clock).
    QDateTime now() const { return avt.clock(); }

    // ---- Producer lists by INN (flagSpPrd: products, else organisations) ----
    [[nodiscard]] int zsSpSpiski(QWidget *parent, bool prd);
    [[nodiscard]] int spGetSpisok();
    [[nodiscard]] int spTestSpiski();
    [[nodiscard]] int spCreNewSpisok();
    [[nodiscard]] int spCreInniForInns();
    [[nodiscard]] int spSetDir();
    QString getInnFfn(const QString &name) const;
    [[nodiscard]] int spUdalSpisok(int row);
    [[nodiscard]] int spUdalCurInn();
    [[nodiscard]] int spProsmSpisok(int row);

    // The date and time of a reply's rests moment ("2024-03-05T14:07:31.512").
    static void replyDateTime(const QString &value, QString *date, QString *time);
    // An EGAIS template filled from (placeholder, value) lists; every value
    // escaped for XML text and attributes first. The one filling every
    // document of the stock and write-off work goes through.
    static QString fillObr(const QString &obr, const QStringList &plh, const QStringList &vals, bool *ok,
                           const QStringList &raw = QStringList());
    // The "TransferToShop" act numbered nom of date dat over the rest rows of
    // ost that skip (when given) does not drop, each position numbered by its
    // row; written to ffn and returned. Empty, the reason in lastMsg, when ost
    // has no rows, a template cannot be read or a placeholder is left.
    QByteArray creTransferToShop(const QString &ost, const QString &nom, const QString &dat, const QString &ffn,
                                 const std::function<bool(int row)> &skip = nullptr);
    // Posts the "TransferToShop" act doc to the module (pegaisadm, not null)
    // with the run window over parent, its ticket kept in kvitFfn: whether it
    // went.
    [[nodiscard]] bool postTransferToShop(QWidget *parent, const QByteArray &doc, const QString &kvitFfn);
    // A ticket of a transfer act (base: its file without ".xml"): the
    // receipt's conclusion and comment into prin, the operation's result and
    // comment into prov; the read-out files removed. False, with the
    // message, when the ticket does not convert.
    [[nodiscard]] bool readTransferTicket(const QString &base, QStringList *prin, QStringList *prov);
    // A url of the module's lists that may be fetched or deleted: the
    // configured module's scheme, host and port, a path under "/opt/out/"
    // or "/opt/in/" and no "." or ".." segment.
    [[nodiscard]] static bool isModuleUrl(const QString &url);
    // Fetches the module's answers to a sent act into dir (which ends in
    // "/"), each under prefix, with the run window over parent titled
    // title. fld reads the act's "состояние" and "квитанция". False with
    // the message set when the act has no ticket, the module is missing or
    // a list or an answer cannot be read.
    [[nodiscard]] bool fetchActAnswers(const std::function<QString(const QString &)> &fld, QWidget *parent, const QString &title,
                         const QString &prefix, const QString &dir);
    // Downloads the module's tickets listed for kvit into dir under prefix
    // and deletes them in the module; false when one cannot be read.
    [[nodiscard]] bool fetchActTickets(const QString &kvit, const QString &prefix, const QString &dir);
    // True with the message set when the hall transfer act is in a final state.
    [[nodiscard]] bool zalTransferDone(const QString &state);

    // ---- Automatic runs (one driver, the stock object's differences) ----
    // The state window, always with the stop button; false when it could
    // not be built.
    [[nodiscard]] bool setAvtRptExecWin(QWidget *parent);
    void delAvtRptExecWin() { avt.delWin(); }
    void addMsgAvtRptExeWin(const QString &text, bool withTime) { avt.addMsgAvtRptExeWin(text, withTime); }
    void setStateMsg(const QString &state, const QString &msg, int step, bool write)
    {
        avt.setStateMsg(state, msg, step, write);
    }
    void setStateAvt(int step, bool write) { avt.setStateAvt(step, write); }
    void setStateEnd(int code, bool write) { avt.setStateEnd(code, write); }
    void wrStatAvtZapr() { avt.wrStatAvtZapr(); }
    void rdStatAvtZapr() { avt.rdStatAvtZapr(); }
    // The wait of the runs: no log lines, and nothing at all once a stop
    // was asked for.
    void alkAvtZadergka(const QString &text, QTime *elapsed, int sec);

    // ---- Positions sets: the acts window and the positions editor ----
    // The acts of putting on balance (pnb) or write-off of the place; 1
    // when the window cannot open, else 0 once it closed.
    [[nodiscard]] int zsPostNaBalSpisanie(QWidget *parent, bool zal, bool pnb, bool bezMarok);
    [[nodiscard]] int zsNewPostNaBal(QWidget *parent);
    [[nodiscard]] int zsProsmPostNaBal(QWidget *parent, int row);
    [[nodiscard]] int zsUdalPostNaBal(int row);
    [[nodiscard]] int zsUdalPostNaBalCur();
    [[nodiscard]] int zsOchistPostNaBal(int row);
    [[nodiscard]] int twfPozicii(QWidget *parent, bool newAkt);
    // 1 saved, 0 not saved.
    [[nodiscard]] int zsSohranPozicii();
    [[nodiscard]] int zsUdalPoz(int row);
    // The document built for sending no longer matches the act.
    void zsDropAco();

    // ---- Products and marks of a positions set ----
    [[nodiscard]] int zsViborProdOst(QWidget *parent);
    [[nodiscard]] int zsAddPoz(const QByteArray &rec);
    [[nodiscard]] int zsAddFile(const QString &file, const QList<int> &rows);
    [[nodiscard]] int zsViborProdInn(QWidget *parent);
    [[nodiscard]] int zsViborINN(QWidget *parent, const QString &errText);
    [[nodiscard]] int vvodMarok(QWidget *parent, int row);
    // The products of a list's text file, as the positions table numbers
    // them (line n of the list is product n); none when the file cannot be
    // opened or reads short.
    std::optional<QList<QStringList>> spReadProducts(const QString &txtFfn) const;

    // ---- Transfer of the warehouse rests into the hall ----
    // Rows of the warehouse rests whose form B id is not excluded; -1 (the
    // message set) when the place's parameters fail.
    [[nodiscard]] int alkVzalRows(const QStringList &excl);
    [[nodiscard]] int alkVzalClear();
    [[nodiscard]] int alkSkladVzal(QWidget *parent);
    // The act document, empty on failure (the reason in the last message).
    QByteArray alkCreVzal(const QStringList &excl);
    [[nodiscard]] int alkVzal(QWidget *parent, const QStringList &excl);
    [[nodiscard]] int alkProvVzal(const QString &mesto, QWidget *parent);
    [[nodiscard]] int alkKomVzal(QWidget *parent);
    [[nodiscard]] int alkFb2Vzal(const QStringList &fb2);
    // 1 with the message while the last act may still be taken by EGAIS.
    [[nodiscard]] int alkVzalBusy();
    // The last processing comment; the automatic option "перемещение в
    // торговый зал" ("только пива", "только крепкого алкоголя", "всего
    // алкоголя").
    QString alkVzalText;
    QString alkVzalOpt = QStringLiteral("всего алкоголя");

    // ---- Transfer of a warehouse rests request into the hall ----
    // The request of zsCurRow; the request's state carries the transfer's
    // as "получен ответ; в зал:<state>".
    [[nodiscard]] int soOstZal(EgaisWinServices::Table *dlg);
    [[nodiscard]] int otpravZal();
    QByteArray creSkladToZal();
    // The transfer's state into its act and into the request: false, with
    // the message, when one was not written.
    [[nodiscard]] bool statZalToOst(const QString &state);
    [[nodiscard]] int soProvZal(QWidget *parent);
    [[nodiscard]] int provZal();
    [[nodiscard]] int zsSetEnvSkladToZal();
    [[nodiscard]] int soSkladToZal(QWidget *parent);
    QString perAktiFfn, perOstFfn, perOstStat;
    int perNomDok = 0;
    QWidget *perWidget = nullptr;
    QString skladZalAktiFfn, skladOstPath, skladOstDir, skladOstAktiFfn, skladOstLastNom;
    int skladOstLastRow = -1;

    // ---- The automatic rests request ----
    // 0 done; 1 a step failed, stopped or cancelled; 2 no parameters; 3 no
    // start dialog.
    [[nodiscard]] int alkAvtZapr(QWidget *parent);
    [[nodiscard]] int alkAvtZaprOstExec();
    [[nodiscard]] int alkAvtZaprOstStep22(const QString &title, const QStringList &fb2);
    // The form B references of a refusal comment ("Формы2:FB-..., ..."),
    // written to fb2reg3.txt.
    QStringList getFb2FromKom(const QString &kom);
    [[nodiscard]] bool alkSpravTestBar();
    QString avtState(const QString &ffn, const QString &field) const;
    int avtVzalRows = 0;
    int avtStepRes = 0;

    // ---- Hall rests into the hall directories, corrections ----
    [[nodiscard]] int alkOstToSprav(bool zero, QWidget *parent);
    // 0 the directory updated (or no rests), 1 a failure or a cancel, 2
    // updated with products appended without barcode (the message says so).
    [[nodiscard]] int alkOstToSpravKP(const QString &kind, bool zero, QWidget *parent);
    [[nodiscard]] bool alkSort(const QString &file, BinTabDsr *dsr, QByteArray *content, bool test);
    // Whether the product is in the directory; its quantity added, *written
    // false (the message set) when the directory refused it.
    [[nodiscard]] bool alkOstEqSprav(const QByteArray &rec, bool *written = nullptr);
    // All or nothing: one barcode missing subtracts nothing.
    [[nodiscard]] int alkKorrOst(const QString &pozFfn, const QString &aktFfn);
    QString alkPosledOperText();
    [[nodiscard]] int alkPosledOper(QWidget *parent);

    // ---- Beer inventory of the hall and the write-off by inventory ----
    [[nodiscard]] int alkInvent(QWidget *parent);
    [[nodiscard]] int alkBegInvent();
    [[nodiscard]] int alkInvClear();
    [[nodiscard]] int alkProsmInvent();
    [[nodiscard]] int alkInvKolClear();
    [[nodiscard]] int alkSpisInvent(QWidget *parent);
    [[nodiscard]] int alkCreSpisInvPoz();
    [[nodiscard]] int alkProsmSpisInvPoz();
    // The common hall act of the write-off kind in use (alkSpisVid).
    [[nodiscard]] int alkSpisPoz();
    QString creAlkSpAkt();
    [[nodiscard]] int alkProvSpis();
    [[nodiscard]] int alkKomSpis();
    [[nodiscard]] int alkZalToArh();
    [[nodiscard]] int alkZalClear();
    QString alkProsmSpravPoz(const QString &file, int row, const QString &barcode);
    void alkProsmSpravPoz(const QString &file, int row, const QString &barcode, QWidget *parent);
    QString alkProsmTovar(const QByteArray &tovRec, const QString &barcode);
    void alkProsmTovar(const QByteArray &tovRec, const QString &barcode, QWidget *parent);
    void alkProsmSpravTov(const QString &file, int row, const QByteArray &tovRec, const QString &barcode,
                          QWidget *parent);

    // ---- Putting on balance ----
    [[nodiscard]] int otpravPostNaBal(QWidget *parent, int row);
    [[nodiscard]] int formPostNaBal(int row);
    [[nodiscard]] int postDokPostNaBal(QWidget *parent, int row);

    // ---- Answers to putting-on-balance and write-off acts ----
    [[nodiscard]] int zsProvPostNaBal(QWidget *parent, int row);

    // ---- Write-off act by positions ----
    // The write-off templates of the kind (with or without marks) taken up;
    // they are read at start-up, so this cannot fail.
    void initObrProdPoz(bool bezMarok);
    QString creSpsAkt(int row);
    [[nodiscard]] int otpravSpisanie(QWidget *parent, int row);
    [[nodiscard]] bool postDokSpisShop(const QString &title, const QByteArray &doc, const QString &replyFfn);
    [[nodiscard]] bool postDokSpisReg3(const QString &title, const QByteArray &doc, const QString &replyFfn);

    // ---- shift journal walk (beer and tare) ----
    // Reads the journal of the shift vtZ: after prepare (false stops the
    // walk with 1, its message set), each finished receipt of the kind is
    // loaded into vtChek and perChek called; a receipt that does not load
    // or a non-zero answer stops the walk with 1. The journal is always
    // closed.
    [[nodiscard]] int alkSmenJrnWalk(int kind, const std::function<bool()> &prepare, const std::function<int()> &perChek);

    // ---- beer write-off per shift ----
    // The acts of a shift's beer sales: sZZZZ_NNNN files (act header,
    // barcodes, document, ticket) and eZZZZ_NNNN (the barcodes the hall
    // directory lacks) in pivSmenDir; the marker .lsn names the current act.
    void getNextPiv(ParaZI zi);
    void setNextPiv(ParaZI zi);
    void creNextPiv();
    [[nodiscard]] int alkPivSmenBar();
    [[nodiscard]] int pivReport(JrnCurCh *chek);
    [[nodiscard]] int alkPivAddBarKol(const QString &barcode, qint64 kol);
    QString getPivSpisOption(const QString &field, const QString &dflt) const;
    QString crePivSmenSpisAkt();
    [[nodiscard]] int crePivErBar();
    [[nodiscard]] int prnPivErBar();
    [[nodiscard]] int prnPivErBar(const QString &barFfn);
    [[nodiscard]] int alkPivOtprSpis(QWidget *parent, const QString &doc);
    [[nodiscard]] int alkPivProvSpis(QWidget *parent, const QString &aktFfn, const QString &pref, bool reload);
    QString getPrefPivFfn(const QString &a, const QString &b) const;
    [[nodiscard]] int alkPivSpisVarhiv();
    // The acts view of the shift and the positions view of one act.
    QStringList getPivAktiCurSmen() const;
    void alkPivCreAktiCurSmen();
    [[nodiscard]] int alkPivNetBar();
    [[nodiscard]] int alkPivProsmAktiCurSmen(QWidget *parent);
    void slAlkPivProsmAktiCurSmen(const QString &key, int row);
    [[nodiscard]] int alkPivKomSpis(int row, QWidget *parent);
    [[nodiscard]] int alkPivPoz(int row, bool pos, QWidget *parent);
    // The positions of a barcodes file with their names into pivPozFfn:
    // false, with the message, when a position could not be taken.
    [[nodiscard]] bool alkPivCrePoz(const QString &barFfn);
    void slAlkPivPoz(const QString &key, int row);
    [[nodiscard]] int alkPivAktVarhiv(int row);
    [[nodiscard]] int alkPivSmenVarhiv();
    [[nodiscard]] int alkPivVarh(const QStringList &files);
    // What went to the archive (which lies in the exchange folder, where
    // others may lay names), as the program's own record in the beer
    // folder: per shift (ZZZZ) the greatest name moved and whether an act
    // went (done). The record is made once from the acts an earlier version
    // moved there, each only when its header names it.
    QString pivArhFfn() const;
    ArchivedActs::Shift pivArhOf(const QString &zz);
    [[nodiscard]] int alkPivKorrOst(int row);
    // The automatic runs of a shift, the repeat, the rework of the last act
    // (0 run done, 1 error before the run, 2 run failed) and the barcode
    // file arithmetic (c = a - b, c = a + b).
    [[nodiscard]] int alkPivSpisZall(ParaZI zi, QWidget *parent);
    [[nodiscard]] int alkPivSpisLastZall(QWidget *parent);
    [[nodiscard]] int alkPivPovtSpisZall(ParaZI zi, QWidget *parent);
    [[nodiscard]] int alkPivPovtSpisLastZall(QWidget *parent);
    [[nodiscard]] int alkAvtPivSpisZall(QWidget *parent);
    [[nodiscard]] int alkAvtPivSpisExec();
    [[nodiscard]] int alkPivAvtSpisCurSmen(QWidget *parent);
    [[nodiscard]] int konvAlkPivBar(const QString &src, const QString &dst);
    [[nodiscard]] int vichAlkPivBar(const QString &a, const QString &b, const QString &c);
    [[nodiscard]] int dobAlkPivBar(const QString &a, const QString &b, const QString &c);
    // Waits for and reads the answers of an act until it ends (the stop, a
    // final state or a failed check); beer and tare runs share it.
    [[nodiscard]] int alkAvtCheckLoop(const QString &aktFfn, const std::function<int()> &check, const QString &tag,
                        int stepAfterWait);
    ParaZI pivZ;
    int pivNomPrev = 0, pivNom = 1;
    QStringList pivAktMask;
    QString pivSmenAktiFfn, pivLastPref, pivLastErPref, pivLastLsnFfn, pivLastAktFfn, pivLastBarFfn,
        pivLastErBarFfn, pivLastKvFfn, pivLastAcoFfn;
    QString pivCurPref, pivCurErPref, pivCurLsnFfn, pivCurAktFfn, pivCurBarFfn, pivCurErBarFfn, pivCurKvFfn,
        pivCurAcoFfn;
    QString pivPozFfn, pivVibBarFfn, pivVibErBarFfn, pivVibAktFfn, pivNetBarText;
    bool pivFlag = false, pivVibLast = false;
    // ---- end of the beer write-off per shift ----
    // ---- Opening of tare at the desk ----
    // Writes one opened container off in EGAIS as an act of the shift
    // (strong alcohol by its mark, or beer by its barcode): 0 sent, with the
    // act's ticket and name prefix; otherwise not 0 and getLastMsg tells why.
    [[nodiscard]] virtual int alkVskrTariPoz(bool beer, const QString &barcode, const QString &name, const QString &marka,
                               QString *ticket, QString *actPrefix, ParaZI smena, QObject *parent);
    // ---- Opening of tare: the acts of the bottles, their sending and checks ----
    // The header and document of an existing single-bottle act written anew
    // (an empty barcode or mark is read from its files); empty on failure.
    QString alkVtCreAkt(const QString &prefix, const QString &barcode, const QString &mark);
    QString alkVtGetBar(const QString &prefix) const;
    QString alkVtGetMarka(const QString &prefix) const;
    [[nodiscard]] int alkVskrTari(ParaZI zi, QWidget *parent);
    // 0 sent, 1 failed (the header tells why).
    [[nodiscard]] int alkVskrTariOtprSpis(QWidget *parent, const QString &text);
    // 0 sent, 1 failed (the message tells why).
    [[nodiscard]] int alkVskrTariOtprSpisPref(QWidget *parent, const QString &prefix);
    QStringList alkVtTicketPoz(const QString &prefix) const;
    // 0 done (also for an act never sent), 1 the transport module failed,
    // an answer did not convert or a state was not written.
    [[nodiscard]] int alkVskrTariProvSpis(QWidget *parent, const QString &aktFile, const QString &prefix, bool reloadDocs);
    // 0 nothing read, 1 an acceptance applied, 2 a conduct result applied,
    // -1 (the message set) not written, -2 the reply did not convert (the
    // text search may still read its conclusion).
    [[nodiscard]] int alkVskrTariPrinProvPoz(const QString &aktFile, const QString &replyName);
    [[nodiscard]] int alkVskrTariPrinPoz(const QString &aktFile, const QString &replyName);
    [[nodiscard]] int alkVtProvAllDat(bool report);
    // Archives the conducted acts when the option asks for it, after reading
    // the stored tickets of the others.
    [[nodiscard]] int alkVtAvtArh(QWidget *parent);
    // A ticket's conclusion or operation result into the act's record:
    // false, with the message, when a field was not written.
    [[nodiscard]] bool vtSetPrin(const QString &aktFile, const QStringList &vals, bool storeComment);
    [[nodiscard]] bool vtSetProv(const QString &aktFile, const QStringList &vals);
    // The register-3 object of the EGAIS menus unless one is set here.
    EgaisReg3Ost *vtReg3 = nullptr;
    QString vtMrkFfn;
    // The per-shift act: the openings of the shift vtZ gathered into the
    // goods and marks files of the act vtPref, and its document.
    [[nodiscard]] int alkVtSmenBarMrk();
    [[nodiscard]] int alkVtAddBarMrk();
    [[nodiscard]] int alkVtAddBar();
    [[nodiscard]] int alkVtAddMrk();
    QString creVtSmenSpisAkt();
    ParaZI vtZ;
    QString vtSmenBarFfn, vtSmenMrkPref;
    // The opening being added: barcode, mark, the desk's act prefix.
    QString vtAddShk, vtAddMarka, vtAddPref;
    // The repeat of one tare act (mode 1: waiting for EGAIS's answer). Only a
    // refused act goes again, under a new number; one still waiting for its
    // answers is refused.
    [[nodiscard]] int alkVtAktPovtSpis(const QString &prefix, int mode);
    [[nodiscard]] int alkAvtVtPovtSpis(bool check);
    [[nodiscard]] int alkAvtVtPovtSpisExec(bool check);
    // Waits for and reads the answers of the act vtPref until it ends.
    [[nodiscard]] int alkVtAvtCheckLoop();
    QString vtTekPref;
    // The write-off of a shift's openings as one act, run with its window.
    [[nodiscard]] int alkVtSpisZall(ParaZI zi, QWidget *parent);
    [[nodiscard]] int alkVtSpisLastZall(QWidget *parent);
    [[nodiscard]] int alkAvtVtSpisZall();
    [[nodiscard]] int alkAvtVtSpisExec();
    bool vtFlag = false;

    // ---- Opening of tare: acts view ----
    // The window of every tare act with its keys (slAlkProsmAllDat); 0 once
    // it closed, else 1 or the acts list's result.
    [[nodiscard]] int alkVtProsmAllDat(QWidget *parent);
    // The item of vtMenu chosen for the action vtDeistvie (also in vtVibor),
    // -1 when none was chosen.
    [[nodiscard]] int alkVtAktVibor();
    [[nodiscard]] int alkVtAktRemToArhPunkt(const QString &item);
    [[nodiscard]] int alkVtAktExec(const QStringList &prefixes);
    // Deletes, or moves to the archive, every file of one act; the marker
    // of the shift's numbering stays in the tare folder.
    [[nodiscard]] int alkVtAktRemPref(const QString &prefix);
    [[nodiscard]] int alkVtAktToArhPref(const QString &prefix);
    // 0 go on, -1 the operator refused (asked only before a deletion).
    [[nodiscard]] int alkVtUdalAcc(const QString &title);
    // The view's check and repeat modes; 0 set, 1 cancelled or failed.
    [[nodiscard]] int alkVtSetRegim(QWidget *parent);
    QString alkVtRegimTxt(const QString &text) const;
    [[nodiscard]] int alkVtProsmRekv(const QString &prefix);
    QString dopInf(const QString &file, int row) const;
    [[nodiscard]] int alkKomSpis(const QString &file, int row);
    // The check of every unfinished act in a run with its window.
    [[nodiscard]] int alkAvtVtProvSpis();
    [[nodiscard]] int alkAvtVtProvSpisExec();
    // The repeat of the shift's write-off: only an act EGAIS refused goes
    // again, with its goods and marks, under the next number.
    [[nodiscard]] int alkVtPovtSpisZall(ParaZI zi, QWidget *parent);
    [[nodiscard]] int alkVtPovtSpisLastZall(QWidget *parent);
    // The refused act's files moved over to the act vtPref of the run.
    [[nodiscard]] int alkVtPovtTakeOver();
    QString vtPovtSrcPref;
    QStringList vtMenu;
    QString vtDeistvie;
    int vtVibor = -1;
    // ---- Opening of tare: the report of a shift's acts on the register ----
    // 0 printed, else the register's code (its text in the last message).
    [[nodiscard]] int frPrint(const QString &text);
    [[nodiscard]] int alkVtSmenPrintAkt();
    [[nodiscard]] int alkVtSmenPrintAkti(ParaZI zi, QWidget *parent);
    [[nodiscard]] int alkVtSmenLastZPrintAkti(QWidget *parent);

    // ---- Opening of tare: numbering, the acts list, the archive ----
    // A prefix is the option letter, the shift's four digits, "_" and the
    // act's four digits (v0012_0003); every file of an act begins with it.
    static QString getVtPref(const QString &fileName) { return fileName.left(10); }
    static QString getVtOptPref(const QString &prefix) { return prefix.left(1); }
    [[nodiscard]] static int getVtZ(const QString &prefix) { return prefix.mid(1, 4).toInt(); }
    [[nodiscard]] static int getVtPorNom(const QString &prefix) { return prefix.mid(6, 4).toInt(); }
    static QString vtFour(int n) { return QStringLiteral("0000%1").arg(n).right(4); }
    QString getPrefVtFfn(const QString &prefix, const QString &name) const
    {
        return vtDir + prefix + QLatin1Char('_') + name;
    }
    // Numbers the next act of the shift: the marker's number plus 1, or
    // past every act of the shift in the tare folder when it has none.
    void setNextVtZ(ParaZI zi);
    int getNextVtAkt(const QString &prefix) const;
    QStringList alkVtAktiAllSmen() const;
    QStringList alkVtAktiCurSmen(ParaZI zi) const;
    [[nodiscard]] int alkCreVtAkti();
    void creListAkt();
    // Copies the files to arhDir, then deletes from srcDir those whose name
    // holds none of keep; nothing is deleted when a copy failed.
    [[nodiscard]] int alkVarhiv(const QString &arhDir, const QString &srcDir, const QStringList &files, const QStringList &keep);
    // Copies a file into an archive folder of the exchange folder, which
    // others write: saved whole there below its root, so a link at the
    // name is replaced and a folder planted as a link refused, never
    // followed.
    [[nodiscard]] static bool copyToArchive(const QString &from, const QString &to);
    [[nodiscard]] int alkVtMoveToArh(const QString &prefix);
    [[nodiscard]] int alkVtRenPref(const QString &oldPrefix, const QString &newPrefix);
    // What of the tare acts went out to the archive or the error folder
    // (both in the exchange folder, where others may lay names), as the
    // program's own record beside the tare folder: per letter and shift (s0012)
    // the act numbers moved, and whether the shift's act (the write-off of
    // its openings, top its prefix) went to the archive. The record is made
    // once from the acts an earlier version moved there, each only when its
    // header names it.
    QString vtArhFfn() const;
    ArchivedActs::Shift vtArhOf(const QString &key);
    // ---- Write-off by parameters (a goods list of barcodes) ----
    // The first record of spravFfn with the barcode, or -1.
    [[nodiscard]] int alkSpravFindBarcode(const QString &barcode);
    QStringList alkCreValProd(int row);
    // The text of one position; empty, with the reason in the last message,
    // for a producer kind without a template, an empty mark or a failed
    // filling.
    QString setSpisPoz(const QStringList &params, int pos, int kol, const QStringList &marks);
    // The template index of the producer kind ("UL", "TS", "FO") of the
    // parameters; -1 for another kind.
    int spsKindOf(const QStringList &params) const;
    // The document of the goods list, the header written into aktFfn;
    // empty on failure. Rows left out are in pivRows.
    QString creSpisAktPoParam(const QString &goodsFfn, const QString &aktFfn, const QString &nom, const QString &kom,
                              const QString &prichina, const QString &mrkPrefix);
    QString alkCreSpsAktOdinPoz(const QStringList &params, int pos, int kol, const QStringList &marks);
    // false when posted, true on failure.
    [[nodiscard]] bool alkOtprSpisParam(QWidget *parent);
    [[nodiscard]] int alkProvSpisParam(QWidget *parent, bool reload);
    [[nodiscard]] int alkAvtSpisParam(QWidget *parent, const QString &prot, const QString &aktFfn, const QString &doc,
                        const QString &docFfn, const QString &kvFfn, const QString &title, const QString &firstMsg,
                        const QString &ticketDir, int prefLen);
    [[nodiscard]] int alkAvtSpisParamExec();
    QString spisParmText1, spisParmText2, spisParmText3, spisParmText4, spisParmText5;
    int spisParmLen = 0;
    bool flagSpisParm = false;
    QList<int> pivRows;
    // The seconds between two checks of the automatic write-off.
    int spisParamWaitSec = 30;
    // ---- Write-off of sold beer: the sheet of quantities sold ----
    // The act window of the sold goods; sending, checking, the reply
    // comment and the archive are the common hall act's.
    [[nodiscard]] int alkSpisProd(QWidget *parent);
    void slAlkSpisProd(const QString &key, int row);
    QString prodAktFld(const char *field) const;
    [[nodiscard]] int alkCreProdPoz();
    [[nodiscard]] int alkProdKolClear();
    [[nodiscard]] int setAlkZalSpProdAkti(int n);
    // The sheet window; when the count of positions sold changed, the
    // write-off positions are built from it anew.
    [[nodiscard]] int alkProsmSpisProdPoz();
    void slProsmProdPoz(const QString &key, int row);
    [[nodiscard]] int alkCountProdPoz();
    [[nodiscard]] int alkCreSpisProdPoz();
    [[nodiscard]] int alkAvtSpisProd(QWidget *parent);
    [[nodiscard]] int alkAvtSpsInv(QWidget *parent);
    QWidget *prodParent = nullptr;
    EgaisWinServices::Table *prodDlg = nullptr;

    // ---- Partial inventory of the hall by barcode ----
    // The folder's files and the hall beer directory, which the positions
    // and the write-off of every act use.
    [[nodiscard]] int alkSpravInvInit();
    void setNextSpravInv();
    [[nodiscard]] static int getSpravInvPorNom(const QString &name);
    QStringList getSpravInvAkti() const;
    [[nodiscard]] int alkSpravInvCreAkti();
    // The act of the row of the list (-1: a new empty act) copied into the
    // next act's files.
    [[nodiscard]] int alkSpravInvCreAkt(int row);
    // 0 found in both directories, 1 not a goods barcode, 2 not in the hall
    // directory, 3 a field of the position not written (the message set).
    [[nodiscard]] int alkSpravInvTestBar(int row);
    [[nodiscard]] int alkSpravInvDobBar(const QString &barcode, int row, int *outRow);
    [[nodiscard]] int alkSpravInvUdalAkt(int row);
    [[nodiscard]] int alkSpravInvVarhiv(int row);
    // The act's write-off list subtracted from the hall directory rests.
    [[nodiscard]] int alkSpravInvKorrOst(int row);
    // The choice of a hall directory record for a barcode: its row, -1
    // when none was chosen.
    [[nodiscard]] int barVsprav(const QString &barcode, QWidget *parent);
    QString creSpravInvSpisAkt(int row);
    [[nodiscard]] int alkSpravInvAvtSpis(int row, QWidget *parent);
    // The acts window and the positions window of an act (-1: the act just
    // created); 0 after the window ran.
    [[nodiscard]] int alkSpravInvent(QWidget *parent);
    [[nodiscard]] int alkSpravInvProsmPoz(int row, QWidget *parent);
    [[nodiscard]] int alkSpravInvKom(int row, QWidget *parent);
    void slAlkSpravInvProsmAkti(const QString &key, int row);
    void slAlkSpravInvProsmPoz(const QString &key, int row);
    EgaisWinServices::Table *sprInvAktiDlg = nullptr, *sprInvPozDlg = nullptr;
    QString invSta;
    QWidget *invParent = nullptr;
    static QString getSpravInvDat(const QString &name) { return name.mid(1, 6); }
    static QDate getSpravInvDate(const QString &text);
    QString invName(int row) const;
    QString invAktiFfn, invNextName, invNextAktFfn, invPozFfn, invAktFfn;
    int vtNom = 0, vtNomNext = 1;
    QString vtPref, vtPrefLast, vtAktFfn, vtBarFfn, vtKvFfn, vtAcoFfn, vtAktFfnLast, vtKvFfnLast, vtAcoFfnLast,
        vtLsnFfn;
    QStringList vtAktiList, vtVseAkti, vtOshAkti, vtNeotprAkti, vtNezavAkti, vtPodtvAkti;

    // ---- Members (names shared by every stock and write-off operation) ----
    QString dirZalSklad;
    QString pnbPath, pnbDir, spsPath, spsDir, ostPath, ostDir;
    QString pnbDirMask, spsDirMask, ostDirMask;
    QString prdListPath, prdListDir, orgListPath, orgListDir;
    OperationProgress *rptExecWin = nullptr;
    bool rptExecWinOk = false;
    bool flagOtmena = false;
    QString lastMsgText;
    BinTabDsr *perAktiDsr = nullptr;
    QString skladZalPath, skladZalDir;
    bool flagZal = true;
    bool flagPnb = false;
    bool flagBezMarok = false;
    QString zsDirPath;
    QString docShop, docShopV2, mestoName;
    int zsCurRow = -1;
    int zsLastRow = -1;
    QString nomAkt;
    QList<int> zsSort;
    BinTabDsr *prdSpiskiDsr = nullptr, *prdPozDsr = nullptr;
    TypeKfxDescr *prdPozKfx = nullptr;
    BinTabDsr *orgSpiskiDsr = nullptr, *orgPozDsr = nullptr;
    BinTabDsr *ostPozDsr = nullptr;
    BinTabDsr *pnbAktiDsr = nullptr, *pnbPozDsr = nullptr, *zsPozDsr = nullptr;
    BinTabDsr *spsZalPozDsr = nullptr, *spsSkladPozDsr = nullptr;
    QWidget *zsWidget = nullptr;
    QString innCur, ostNomDok, prdInniFfn, orgInniFfn;
    QString zsAktiFfn, zsPozFfn, ostAktiFfn, zsKind;
    BinTabDsr *zsAktiDsr = nullptr;
    BinTabDsr *mrkDsr = nullptr;
    bool flagSpPrd = true;
    bool flagAlkAvt = false;
    bool flagOtladka = false;

    // The "alk" families (set by alkInitParm, switched by alkSetParm).
    QString alkMesto = QStringLiteral("Зал");
    QString alkSpravVid, alkSpisVid;
    QString zalSpravKraFfn, zalSpravPivFfn, alkZalOstDir, zalSpravDir;
    QString reg3SpravKraFfn, reg3SpravMrkFfn;
    QString alkVzAktiFfn, zalOstFfn, pivOstFfn, kraOstFfn, pivoInvFfn, pivoSpisInvFfn, pivoProdFfn,
        pivoSpisProdFfn;
    QString alkSkladZoAktiFfn, alkZalZoAktiFfn, pivoInvAktiFfn, pivoSpisInvAktiFfn, pivoSpisProdAktiFfn;
    QString avtProtFfn, avtStatFfn;
    QString alkOstDir, alkZoAktiFfn, spravFfn, alkOstFfn, alkSpisAktiFfn, alkSpisPozFfn;
    QString spisKvitName, spisAcoName, spisTzName;
    BinTabDsr *zalSpravDsr = nullptr, *alkVzalDsr = nullptr, *alkSpisAktDsr = nullptr,
              *alkSpisAktiDsr = nullptr, *vtTovDsr = nullptr, *vtMrkDsr = nullptr, *reg3SpravDsr = nullptr,
              *reg3MrkDsr = nullptr, *pivTovDsr = nullptr, *invTovDsr = nullptr, *spravDsr = nullptr;
    BinFldDsr *vtBarFld = nullptr, *vtKolFld = nullptr;
    int ostRecLen = 0, ostNazvOfs = 0, ostNazvLen = 0, ostAlkKodOfs = 0, ostAlkKodLen = 0;
    BinFldDsr *ostNazvFld = nullptr, *ostKolFld = nullptr;
    int spravRecLen = 0, spravNazvOfs = 0, spravNazvLen = 0, spravAlkKodOfs = 0, spravAlkKodLen = 0;
    BinFldDsr *spravNazvFld = nullptr, *spravKolFld = nullptr, *spravBarFld = nullptr;
    QString vtDir, vtArhDir, vtErrDir, vtAktiFfn, vtPrefix;
    QString vtSpisOpt, vtProsmProvOpt, vtProsmPovtOpt;
    bool vtReg3Only = false, vtAvtArh = false;
    int vtFb2ZaprKol = 1, vtFb2ZaprPer = 1;
    QString vtTmpDir, vtRegimFfn;
    BinTabDsr *vtRegimDsr = nullptr;
    QString pivSmenDir, pivSmenArhDir, pivAktiFfn;
    QString pivPrefix = QStringLiteral("s"), pivPrefix2 = QStringLiteral("e");
    QString invDir, invArhDir;
    QStringList aktStatKonec, aktStatOtpravlen, aktStatPovtor, aktStatProveden, aktStatVrabote;
    JCCRepr *vtRepr = nullptr;
    JrnCurCh *vtChek = nullptr;

    // The automatic runs: the driver with the window, end code, status and
    // steps (avt.avtEndCode, avt.avtStepNo, ...), the start dialog's choice
    // (0 anew, 1 continue, 2 cancel, 3 none) and the runs' parent window.
    SetAvtRptExecWin avt{QStringLiteral("EgaisZalSkladOst")};
    int avtResult = 3;
    QWidget *avtWidget = nullptr;

    // The rests request per place: rows of the rests table, beer and strong
    // rows of the hall, the requests window while it runs.
    int m_alkcount = 0, alkRows = 0, alkRows2 = 0;
    EgaisWinServices::Table *alkDlg = nullptr;

    // The write-off templates in use: keys and quantity index of UL, TS, FO.
    QList<QStringList> spsObrLists;
    QList<int> spsObrIdx;
    EgaisObrProdPoz spsObrPoz;

    // The entry points the menus may offer once init succeeded.
    bool initOk = false;

public slots:
    void slOtmena();
    void slWait(int sec);
    void slZsZaprosi(const QString &key, int row);
    void slZsZaprosiSectionPressed(const QString &name, int col);
    void slAvtOstanov() { avt.slAvtOstanov(); }
    void slAvtVihod() { avt.slAvtVihod(); }
    void slAvtRptZapr(const QString &key);
    void slAlkZo(const QString &key, int row);
    void slSpSpiski(const QString &key, int row);
    void slZsPostanovki(const QString &key, int row);
    void slZsPozicii(const QString &key, int row);
    void slZsViborRecFile(bool file) { zsViborFlag = file; }
    void slZsVibINN(const QString &key, int row);
    void slMarki(const QString &key, int row);
    void slAlkSkladVz(const QString &key, int row);
    void slAlkInv(const QString &key, int row);
    void slSoSkladToZal(const QString &key, int row);
    void slProsmInv(const QString &key, int row);
    void slAlkSpisInv(const QString &key, int row);
    // opening of tare: the keys of the acts view
    void slAlkProsmAllDat(const QString &key, int row);

private:
    // beer write-off per shift
    QString pivBase(const QString &letter, int nom) const;
    void pivSetNames(const QString &pref, QString *lsn, QString *akt, QString *bar, QString *erBar, QString *kv,
                     QString *aco) const;
    [[nodiscard]] int prnPivErBarRows(const QString &barFfn, const QList<int> &rows);
    QString pivAktFld(int row, const char *field) const;
    [[nodiscard]] bool pivRowOk(int row);
    void pivVibNames(int row);
    [[nodiscard]] int pivWriteBar(const QString &ffn, const QList<QByteArray> &recs);
    void pivArhFirst();
    void vtArhFirst();
    // notes the act about to go to the archive (else the error folder) in
    // the record
    [[nodiscard]] bool vtArhNote(const QString &prefix, bool archive);
    // The act headers an earlier version moved to an archive folder: the
    // files of the patterns there whose header names them ("ном.док." its
    // prefix), so that an empty or alien file planted there is no act.
    QStringList arhActsNamed(const QString &dir, const QStringList &patterns);
    // notes the files about to go to the archive in the record
    [[nodiscard]] bool pivArhNote(const QStringList &files);
    BinTabDsr *need(const QString &table, const QString &text);
    // Registers a working table file (a complete path unless full is
    // false); a missing layout is logged, as init checks every layout.
    void bindFile(const QString &ffn, BinTabDsr *dsr, bool full = true);
    // bindFile, and an empty file made where there is none: false, with the
    // message, when there is no layout or the file cannot be made.
    [[nodiscard]] bool bindNewFile(const QString &ffn, BinTabDsr *dsr, bool full = true);
    [[nodiscard]] bool makeDir(const QString &dir);
    BinTabDsr *ostPozOf(bool zal) const;
    TypeKfxDescr *zaprKfx() const;
    TypeKfxDescr *ostKfx() const;
    QString ostBinOfTxt(const QString &txtFfn) const;
    [[nodiscard]] bool downloadReply(const QString &kvit, const QString &xmlFfn);
    QString spInniFfn() const;
    BinTabDsr *spSpiskiDsr() const;
    // The request file of the place with its record (made anew, "нет акта",
    // when it has none): false, with the message, when it cannot be made.
    [[nodiscard]] bool alkZoAktiReady();
    [[nodiscard]] bool alkZoAktiReset(bool noAct);
    // The beer or strong rows of the hall rests into outFfn: their count,
    // -1 (the message set) when the file is not written.
    [[nodiscard]] int alkFiltr(bool beer, const QString &outFfn);
    [[nodiscard]] bool alkCounts();
    [[nodiscard]] bool alkVzalReset();
    // An acts file of one record made whole ("нет акта" when rebuilt):
    // false, with the message, when it was broken and could not be rebuilt.
    [[nodiscard]] bool alkWholeActs(const QString &ffn, BinTabDsr *dsr);
    [[nodiscard]] int alkRunHallWin(QWidget *parent, const QString &file, BinTabDsr *dsr, const QString &screen,
                      const QString &title, EgaisWinServices::KeyFn onKey);
    void alkShowKeyResult(EgaisWinServices::Table *t, int rc);
    QString alkSpisFld(const QString &field) const;
    QString perFld(const QString &field) const;
    [[nodiscard]] bool perOpen();
    QString alkVzalFld(const QString &field) const;

public:
    EgaisWinServices::Table *zsTabDlg = nullptr;   // the acts list window while it runs
    EgaisWinServices::Table *spTabDlg = nullptr;   // the positions window while it runs
    EgaisWinServices::Table *innDlg = nullptr;     // the INN choice while it runs
    EgaisWinServices::Table *mrkDlg = nullptr;     // the marks window while it runs
    EgaisWinServices::Table *vzDlg = nullptr;      // the transfer window while it runs
    EgaisWinServices::Table *invDlg = nullptr;     // a hall inventory or write-off window
    EgaisWinServices::Table *invPozDlg = nullptr;  // the inventory positions while they run
    // Positions counted at the last save; set while a new act was never
    // saved; the choice of the search window; the chosen rests row; the
    // marks file in hand and its bottles; the INN window's row.
    int pnbRows = 0;
    bool pnbEditFlag = false;
    bool zsViborFlag = false;
    int zsCurRec = -1;
    QString mrkFfn;
    int mrkKol = 0;
    int innRow = -1;
};

#endif
