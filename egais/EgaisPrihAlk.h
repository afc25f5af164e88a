#ifndef Z7_EGAIS_EGAISPRIHALK_H
#define Z7_EGAIS_EGAISPRIHALK_H

// The waybill module: incoming waybills and their form B references, the
// marks of a waybill and of its positions, and the checks of marks and boxes
// against a waybill. Model code: it opens no window.

#include "common/ParaStrok.h"
#include "common/TypeErrText.h"
#include "egais/EgaisWinServices.h"
#include "egais/TypeKfxDescr.h"
#include "settings/XmlReduc.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class BinFldDsr;
class BinTabDsr;
class EgaisReg3Ost;
class OperationProgress;
class QWidget;

class EgaisPrihAlk : public QObject
{
    Q_OBJECT
public:
    explicit EgaisPrihAlk(bool *ok);
    ~EgaisPrihAlk() override;

    [[nodiscard]] bool init();
    [[nodiscard]] bool setDirDsr();
    void getDirFn();
    QString getOption(const QString &field, const QString &dflt);
    void lastMsg(int level, const QString &text);
    QString getLastMsg() const { return lastMsgText; }
    void clearLastMsg() { lastMsgText.clear(); }
    // ---- Table writes ----
    // Fields of a row written in order: false, with the message naming the
    // field and the file, at the first one refused.
    [[nodiscard]] bool setFlds(const QString &fn, int row, const QList<QPair<QString, QString>> &fields);
    // Fields of the waybill's row of the common table written, then the row
    // copied into its sub-folder's own record; false, with the message,
    // when a write failed.
    [[nodiscard]] bool setAktiFlds(int row, const QList<QPair<QString, QString>> &fields);
    // The result of a write of the file: false, with the message naming the
    // file, when it failed.
    [[nodiscard]] bool wrOk(bool written, const QString &fn);

    // The progress window of the current operation (OperationProgress).
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();

    // ---- Lookups ----
    // The first row of aktiFn whose "ТТН" is wbBase, or -1.
    [[nodiscard]] int getTtnNdx(const QString &wbBase);
    // The first row of aktiFn whose "Справ.ТТН" is fbBase, or -1.
    [[nodiscard]] int getSpravTtnNdx(const QString &fbBase);

    // The row whose "идент.ТТН" is regId, or whose receipt "akv.xml" names
    // the transport id, becomes the current waybill; false when none does.
    [[nodiscard]] bool findRegId(const QString &regId);
    [[nodiscard]] bool findTransportId(const QString &id);
    void sortDatePrhAkti(const QString &fn);
    // The waybill moved to the hall: its texts from row of aktiFn (work) or
    // arhAktiFn into vz*; false for a row past the end (logged).
    [[nodiscard]] bool getDTStatTTN(int row, bool work);

    // ---- Hall-warehouse acts of the waybill shown ----
    // The state of act zsAktRow and of the waybill's own record: false,
    // with the message, when one was not written.
    [[nodiscard]] bool statZalVttn(const QString &state);
    [[nodiscard]] int udalZalSklad(int row);
    // The list of the waybill's transfer acts: 0 after it ran, 1 when it
    // did not open (lastMsgText says why).
    [[nodiscard]] int torgZalSklad(QWidget *parent);
    [[nodiscard]] int newZalSklad(QWidget *parent, bool toHall);
    [[nodiscard]] int oldZalSklad(QWidget *parent, int row);
    // The form of one act: 0 after it closed, 1 when it did not open.
    [[nodiscard]] int twfZalSklad(QWidget *parent, int row, bool isNew);
    // The act's header from the form into its row; false when refused.
    [[nodiscard]] bool sohranZalSklad();
    // One above the highest act number used in ttnDir: rows of zsAktiFn
    // and the numbers of its positions, receipts and tickets.
    int nextZalSkladNd() const;
    // The document of act zsAktRow in UTF-8, written to ttnDir; empty when
    // it cannot be built.
    QByteArray creZalSklad();
    [[nodiscard]] int otpravZalSklad(QWidget *parent, int row);
    [[nodiscard]] int provZalSklad(QWidget *parent, int row);
    // xmlBase + ".xml" reduced by the relation def into txtBase + ".txt": 0, or 21 when
    // a file did not open, 22 on a reduction error.
    [[nodiscard]] int rdcXML(const QString &def, const QString &xmlBase, const QString &txtBase);

    // ---- Transfer of a whole waybill to the hall ----
    // "VTORGZAL" (send) and "PROVZAL" from the one-waybill window.
    [[nodiscard]] int vZalTTN(EgaisWinServices::Table *win, bool send);
    [[nodiscard]] int vZalTTNproc(bool send);
    [[nodiscard]] bool setVzal();
    [[nodiscard]] int otpravZal();
    [[nodiscard]] int provZal();
    [[nodiscard]] int testProvVzal();

    // ---- Ticked marks of waybills into register 3 ----
    // False, with the message, when a mark or a name was not added.
    [[nodiscard]] bool getFb2MrkFromAkt(int row);
    [[nodiscard]] int avtGetFb2MrkFromAkti(QWidget *parent);

    // ---- The act of the current waybill ----
    // true when the act may be sent: a partial act needs form B ids on every
    // changed position (the others are listed in posBezSpravB).
    [[nodiscard]] bool testAktSpravB();
    // "расх.кол-во" of every position and "расх.с ТТН" of the waybill:
    // false, with the message, when one was not written.
    [[nodiscard]] bool setRashTTN();
    // The act back to work; its sent documents kept under stamped names.
    [[nodiscard]] bool ochisAkt();

    // ---- Intake of waybills and form B references ----
    [[nodiscard]] int prihAkti();
    [[nodiscard]] bool crePrhAkti();
    [[nodiscard]] bool crePrhAktiWb();
    [[nodiscard]] bool crePrhAktiFb();
    // Where refused documents are kept ("err" in the waybill work folder):
    // a folder of the document's base name with the XML document, its
    // reduction and "error.txt" with the reason.
    QString refusedDir() const;
    // Moves a refused document there with the reason; false, logged, when
    // it stays where it was.
    [[nodiscard]] bool keepRefused(const QString &base, const QString &why);
    [[nodiscard]] int getTtnForSpravB(const QString &fbBase, bool *ok);
    // 0 the form B is the row's, positions in order; 1 not the row's; 2 the
    // same positions in another order; 3 other positions.
    [[nodiscard]] int isFbForWb(const ParaStrok &numDate, const QList<int> &fbPos, int row);
    ParaStrok getTtnNumbData(QChar sep, const QString &name);
    QList<int> getTtnPoss(QChar sep, const QString &name);

    // ---- Marks of a waybill (kormarki.bin) ----
    [[nodiscard]] int setKorMarki(int row);
    [[nodiscard]] bool creKorMarki(const QString &subDir, const QString &wbName, bool empty);
    [[nodiscard]] bool creKorMarkiAllPos(int row);

    // ---- Marks of one position (posmarki%1.bin) ----
    QString posMarkiFnOf(const QString &sub, int pos) const;
    // Names the position's marks file in posMarkiFn; its record count.
    [[nodiscard]] int setKorMarkiPos(int row, int pos);
    // Names the position's marks file in posMarkiFn only.
    void usePosMarki(int row, int pos);
    [[nodiscard]] bool creKorMarkiPos(int row, int pos);
    // Marks of the position file ticked ("+") or not; -1 outside the
    // per-position mode or without marks ("Нет марок").
    [[nodiscard]] int getKolMarki(bool ticked);
    [[nodiscard]] bool setKolPoMarki(int pos);
    // Ticks a scanned mark in the marks file in use: its row, or -1 for a
    // mark of wrong length or one not in the file (lastMsgText says which).
    [[nodiscard]] int setProvMarka(const QString &mark);
    // Ticks every mark of a box: the last row ticked, or -1.
    [[nodiscard]] int setProvKorobka(const QString &box);
    [[nodiscard]] int findMarka(const QString &mark);
    // The first character of value into "наличие" of every mark in use:
    // false, with the message, when a mark's record refused it.
    [[nodiscard]] bool setProvMarki(const QString &value);
    [[nodiscard]] bool clearProvMarki() { return setProvMarki(QStringLiteral("-")); }
    // The window "Проверка марок" for a position of the current waybill, by
    // mark or by box; its quantities follow the ticks when it closes. 0 after
    // the window ran, 1 when it did not open (lastMsgText says why).
    [[nodiscard]] int provMarkiPos(int pos, QWidget *parent, bool byMark);
    // The marks entered for an act position ("Марки"), as many rows as its
    // received quantity in bottles. 0 after the window ran, 1 on failure.
    [[nodiscard]] int vvodMarok(QWidget *parent, int pos);
    // The waybill details of row of the common table in the act requisites
    // window ("KOMPOST" shows the supplier's comment). 0 after the window
    // ran, 1 without such a row or when the window did not open.
    [[nodiscard]] int prihDopInf(int row, QWidget *parent);
    // The act positions window's input line: a key's character code, or for
    // a key without one (-1) its name ("PERIOD", "00", a digit); true when
    // the line took it.
    [[nodiscard]] bool addCharDecP(int code, const QString &name);
    void vvodClear();
    // Every position of the waybill row from its unticked marks; false
    // without positions ("Нет позиций") or when marks cannot be counted.
    [[nodiscard]] bool setRashMarkiTTN(int row);
    QString marksFile() const { return posMarkiMode ? posMarkiFn : markiFn; }

    // ---- Automatic steps before the current list ----
    // Expired files of the work folder removed (dniUdalFiles).
    void avtDelExpFiles(QWidget *parent);
    // Tickets of the work folder settle their acts and go to the
    // waybills' sub-folders; the progress window stays open. 1 when a
    // message was given (a ticket not understood, or not applied: that one
    // stays in the work folder), else 0.
    [[nodiscard]] int avtTicketToDirForTTN(QWidget *parent);
    // The regulator's / the supplier's ticket on the current waybill's act:
    // false for a conclusion other than "Accepted" and "Rejected".
    [[nodiscard]] bool testWayBillAct(const QString &conclusion, const QString &ticketName);
    [[nodiscard]] bool testWayBill(const QString &result, const QString &comment, const QString &ticketName);
    // Old waybills (confirmed ones only, or all) to the archive: 1 when a
    // message was given, else 0.
    [[nodiscard]] int avtMoveToArhAkti(bool confirmedOnly, QWidget *parent);

    // ---- List windows ----
    // The automatic steps, then the current list with err and their
    // messages: 0 after the window closed, 1 when it did not open.
    [[nodiscard]] int showAkti(QWidget *parent, const TypeErrText_ &err);
    [[nodiscard]] int showArhAkti(QWidget *parent);
    // The list window of either kind in aktiDlg; 0 when ready.
    [[nodiscard]] int showPrhArhAkti(QWidget *parent, bool current, bool option);
    // The view table (memory only) rebuilt from a waybill table; a record
    // it cannot take is logged and shown as it is.
    void aktiToAktiView(const QString &listFile);
    // The positions of one current or archived waybill (its transfers).
    [[nodiscard]] int showOneAkt(int row, bool current, QWidget *parent);
    // The details of an archived waybill, read only.
    [[nodiscard]] int prosmArhTTN(int row, QWidget *parent);
    // A goods record from position pos of ttnPrhFn: false when a value of
    // the position does not fit its goods field (the default stays).
    [[nodiscard]] bool copyPrhParmToSpt(int pos, QByteArray *rec);

    // ---- Goods of one waybill, deletion from the table ----
    // The waybill's goods edited and added to the goods directory as strong
    // alcohol or beer: 0 done or left without adding, 1 on failure.
    [[nodiscard]] int toSpravTov(bool strong, QWidget *parent);
    // true when a record of ttnSptFn has no barcode (the message set).
    [[nodiscard]] bool testSpravTov();
    [[nodiscard]] int prosmTov(int row, bool current, QWidget *parent);
    [[nodiscard]] int prosmArhTov(int row, QWidget *parent);
    // After asking: the waybill's folder and row gone; rcRptCont.
    [[nodiscard]] int udalTab(int row);

    // ---- The acceptance act ----
    // The act window of the row: 0 when it ran, 1 when it did not open.
    [[nodiscard]] int formAkt(int row, QWidget *parent, bool withMarks);
    [[nodiscard]] int prinAkt();
    [[nodiscard]] int otklAkt();
    // Checks, builds and posts the act of kind aktKind: non-zero on success.
    [[nodiscard]] int otpravAkt();
    // The act document in UTF-8; empty when it cannot be built.
    QByteArray creAkt();
    QString getMarkiForAkt(int pos, bool *ok);
    QStringList getMarki(int row, int pos, const QString &presence, bool *ok);
    // The act positions window of the row: 0 when it ran, else 1.
    [[nodiscard]] int prihAktPri(int row, QWidget *parent);

    // ---- Notices of the waybill version used ----
    // 0 when the transport module took the notice, else 1 (lastMsgText).
    [[nodiscard]] int egaisToV2(QWidget *parent);
    [[nodiscard]] int egaisToV3(QWidget *parent);
    [[nodiscard]] int egaisToV4(QWidget *parent);

    // ---- Repeal of a waybill ----
    [[nodiscard]] int otmTTN(int row, QWidget *parent);
    // 0 when the module took the request, 1 otherwise (shown in the form).
    [[nodiscard]] int postOtmTTN();

    // ---- Archive and the transport module ----
    // Each shows its message in the list window and returns rcRptCont.
    [[nodiscard]] int moveToArh(int row);
    [[nodiscard]] int moveToPrh(int row);
    [[nodiscard]] int udalUtm(int row);
    [[nodiscard]] bool fileToBak(const QString &name);
    // (identifier, conclusion) of a reduced act ticket, else an empty pair.
    ParaStrok getOtvetIdOtv(QChar tag, const QString &file);

    // A template with its placeholders replaced in one pass: a value whose
    // flag is set is escaped for XML, the others (fragments of XML) are put
    // in as they stand; a placeholder missing from the text is skipped.
    struct Subst {
        QString plh, value;
        bool escape;
    };
    static QString fillTemplate(const QString &text, const QList<Subst> &subst, bool *complete);

    QString aktiFn, arhAktiFn, prhDir, prhDirName, arhDir;
    QString wbMask, fbMask, ticketMask, aktiViewFn, optFn;
    BinTabDsr *ttnDsr = nullptr, *aktDsr = nullptr, *aktOldDsr = nullptr, *aktiViewDsr = nullptr;
    BinTabDsr *markiDsr = nullptr, *optDsr = nullptr, *markiTtnDsr = nullptr;
    BinFldDsr *fldNomDok = nullptr, *fldTtnDoc = nullptr, *fldSpravTtnDoc = nullptr, *fldRazmer = nullptr;
    BinFldDsr *fldNazv = nullptr, *fldCena = nullptr, *fldFaktKol = nullptr, *fldTtnKol = nullptr;
    BinFldDsr *fldRashKol = nullptr, *fldSpravB = nullptr;
    int nazvLen = 0;
    BinFldDsr *tovNameFld = nullptr;  // owned
    TypeKfxDescr *kfxTtn = nullptr, *kfxSpravTtn = nullptr, *kfxAktTtn = nullptr, *kfxAktSpravTtn = nullptr;
    TypeKfxDescr *kfxOtvetEgais = nullptr, *kfxOtvetPost = nullptr;
    TypeKfxDescr *kfxOtvetEgaisTi = nullptr, *kfxOtvetPostTi = nullptr;
    QStringList markiRel;
    int dniArhPodtv = 0, dniArhVse = 0, dniUdalFiles = 0;
    bool ruchProvMarki = false, podtvVvod = false;
    QString obrAkt, obrAktTransport, obrAktPos, obrAktPosV2, obrAktPosV1, obrAktMarka;
    QString lastMsgText;
    QString curPrhFn, markiFn, posMarkiFn;
    bool posMarkiMode = false;
    QList<int> sortIl;
    int aktKind = 0;
    QStringList posBezSpravB;
    QString ttnDir, ttnAktiFn, ttnPrhFn, ttnSptFn, ttnNom, ttnDat, ttnTitle;
    bool ttnWork = true;
    QWidget *ttnParent = nullptr;
    // The list window and the one-waybill window while they are open.
    EgaisWinServices::Table *aktiDlg = nullptr;
    EgaisWinServices::Table *ttnDlg = nullptr;
    // The sub-folder's own copy of the current waybill's record.
    QString aktLocAktiFn;
    // The last ticket read by testWayBillAct or testWayBill was understood
    // but its state could not be written.
    bool ticketUnwritten = false;
    bool sMarkami = false;
    // The repeal form while it is open.
    EgaisWinServices::Form *otmForm = nullptr;
    QString zsAktiFn, zsPrhFn, zsSta;
    int zsAktRow = 0, zsAktNd = 0;
    bool zsVZal = false;
    BinTabDsr *zsDsr = nullptr;
    // A new act not saved yet; the form is read-only (the act was sent).
    bool zsNew = false, zsRo = false;
    // The act list and the act form while they are open.
    EgaisWinServices::Table *zsAktiDlg = nullptr;
    EgaisWinServices::Table *zsDlg = nullptr;
    // The register-3 directories the marks of waybills go to (the EGAIS
    // menu's); null: nothing is handed over.
    EgaisReg3Ost *reg3 = nullptr;
    XmlReduc reduc;
    QString vzAktiFn, vzNom, vzDat, vzTitle, vzSta, vzSub;
    qint64 vzNd = 0;

    bool kolIzm = false;
    int markiKol = 0;
    QString markiPoz, markiPozFn;
    // The act positions window while it is open (its owner sets it).
    EgaisWinServices::Table *aktPozTable = nullptr;
    QString vvodBuf;
    QWidget *parentWid = nullptr;
    int curAktRow = 0;
    // The act requisites window while it is open, else null.
    EgaisWinServices::AktWindow *aktWid = nullptr;
    OperationProgress *rptExecWin = nullptr;
    bool rptExecWinOk = false;

    // The module's dates and times (requests, acts, clean-ups) come from this
    // clock; tests set it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QDateTime now() const { return clock(); }

signals:
    void snNextItem(QString text, int n);

public slots:
    void slMarki(const QString &key, int row);
    void slAktMarki(const QString &key, int row);
    void slPrihAktPri(const QString &key, int row);
    void slWait(int sec);
    // "KOMPOST": the supplier's comment on the act of row curAktRow of the
    // common (or archive) table in a message window.
    void slDopInf(const QString &key);
    void slArhDopInf(const QString &key);
    // A column head of the current / archive list pressed: sorted by it.
    void slSectionPressed(const QString &field, int col);
    void slArhSectionPressed(const QString &field, int col);
    // The keys of the current list window.
    void slPrihTTN(const QString &key, int row);
    // The send keys of the act window.
    void slFormAkt(const QString &key);
    void slFormOtm(const QString &key);
    // The keys of the one-waybill window and of the archive list.
    void slOneAktTTN(const QString &key, int row);
    void slArhTTN(const QString &key, int row);
    // The keys of the transfer act list and of the act form.
    void slAktiZalSklad(const QString &key, int row);
    void slZalSklad(const QString &key, int row);

private:
    QString rowText(int row, BinFldDsr *fld) const;
    qint64 rowNomDok(int row) const;
    bool readLines(const QString &path, QStringList *lines) const;
    QList<TypeKfxDescr *> ownKfx;
    // A table window with its keys to slot and the input line named; null
    // with the reason in lastMsgText (codeTexts: the check window's texts).
    EgaisWinServices::Table *openTable(QWidget *parent, const EgaisWinServices::TableSetup &setup,
                                       void (EgaisPrihAlk::*slot)(const QString &, int), const QString &line,
                                       bool codeTexts);
    void dopInfKompost(const QString &key, const QString &table);
    void sectionPressed(const QString &table, const QString &field);
    void aktError(const QString &text);
    // Both files of a ticket of the work folder.
    void delTicket(const QString &base);
    [[nodiscard]] bool testTicket(const QString &conclusion, const QString &ticketName, const char *accepted,
                    const char *rejected, const QList<QPair<QString, QString>> &fields);
    QString reprIn(const QString &fn, int row, const QString &field) const;
    void listMessage(int code, const QString &text);
    [[nodiscard]] int egaisToV(int v, const QString &title, const QString &formError, QWidget *parent);
    [[nodiscard]] int openList(QWidget *parent, const QString &screen, const QString &title,
                 const QString &emptyText, bool option, EgaisWinServices::KeyFn onKey,
                 EgaisWinServices::KeyFn onSection, EgaisWinServices::Table **out);
    EgaisWinServices::Table *provTable = nullptr;
    bool provByMark = true;
    EgaisWinServices::Table *markiTable = nullptr;
    // The transfer's progress windows open over this one.
    QWidget *vzParent = nullptr;
    // Registers zsPrhFn of act zsAktNd with the positions layout.
    void setZsPrhFn();
    QString zsText(int row, const QString &field) const;
    void zsListMessage(int code, const QString &text);
    void dropZsRow();
    // The tickets of act zsAktNd fetched from the module into ttnDir: 0, or
    // 1 with the reason in lastMsgText; the progress window is closed.
    [[nodiscard]] int fetchZsTickets(const QString &kvit, const QString &state, bool viaStat);
    // A ticket of a transfer act (base: its file without ".xml"): the
    // conclusion and comment into prin, the operation's result and comment
    // into prov; false, with the message, when it does not convert.
    [[nodiscard]] bool readZsTicket(const QString &base, QStringList *prin, QStringList *prov);
    QString zsPosFieldText(int row, const QString &field, const char *fmt) const;
};

// The waybill module; null until the EGAIS menu has made it.
extern EgaisPrihAlk *pegaisprihalk;

#endif
