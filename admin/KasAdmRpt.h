#ifndef Z7_ADMIN_KASADMRPT_H
#define Z7_ADMIN_KASADMRPT_H

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "admin/DocListEditor.h"
#include "admin/RptTable.h"
#include "common/TypeErrText.h"
#include "discount/SkAdmRpt.h"
#include "exchange/DusAdmRpt.h"
#include "journal/FrTypeSmnRpt.h"
#include "fiscal/TypeFrDpStr.h"
#include "directories/ParaZI.h"
#include "tables/TypeReg.h"
#include "journal/Jrn.h"

#include <QFile>
#include <QList>

class BinFldDsr;
class BinTabDsr;
class FiscReg;
class Invent;
class Prihod;
class QDate;
class QTime;
struct FrTypeSmnBeznalRpt;
class FmtChk;
class JCCRepr;
class JrnCurCh;
class OperationProgress;
class RptViewer;
class TextStream;
class QWidget;

// The administrator's reports and functions of the terminal: its entry
// names in the common report menu, the dispatcher that runs an entry by
// name, its work tables, and what the back-office FTP worker, the shift
// close and the desk use of it. The back-office links and the discount
// reports below it reach it through their hooks (DusAdmRpt, SkAdmRpt),
// installed when it is made and answering kasadmrpt.
class KasAdmRpt : public QObject, public DusAdmRpt, public SkAdmRpt
{
    Q_OBJECT
public:
    // ok, when given, becomes true.
    explicit KasAdmRpt(bool *ok = nullptr, QObject *parent = nullptr);
    ~KasAdmRpt() override;

    // Prepares the object when the sales mode starts: the work folder, the
    // own receipt and the work tables. False (and every entry refused with
    // 3) when the receipt cannot be made.
    [[nodiscard]] virtual bool init();
    // Runs the entry of the name with the parent of its windows: 4 when the
    // name is not one of this object's entries, 3 before init, else the
    // entry's result (0 done, 1 failed with the reason in getLastMsg,
    // rcRptCont when a window stays open).
    [[nodiscard]] virtual int execReport(const QString &name, QWidget *parent);
    // Appends the entry names not yet in the list; the discount system and
    // the Korvex link add their shift report names to the shift reports.
    void getReports(QStringList *list);
    // The administrator's entries, the shift reports and their codes, the
    // test and mark reports and their codes, the conversions, the stock
    // report kinds and the option tables.
    QStringList admRpts, smenRpts, smenRptCodes, testRpts, testRptCodes, mrkRpts, mrkRptCodes, convRpts,
        ostRpts, optTabs;
    QString workDir() const { return m_workDir; }
    // The work table file of a table name ("Отчёты по сменам" ...); empty
    // for another name.
    QString workFile(const QString &table) const;
    bool isInit() const { return !m_notInit; }
    bool m_flInvInitOk = false;
    // The inventory documents as the back-office unloads read them: whether
    // they were prepared, an option of their options table (empty without
    // that table), their folder and their record layout. The inventory
    // documents set the table file and the layout.
    bool getInvInitFlag() const override { return m_flInvInitOk; }
    QString getInvOption(const QString &field, const QString &dflt) const override;
    QString getInvDir() const override;
    BinTabDsr *getInvDsr() const override { return m_invDsr; }
    QString m_invOptFn;
    BinTabDsr *m_invDsr = nullptr;
    bool m_flPrhInitOk = false;

    // ---- Inventory and goods receipt documents (KasAdmRptInv.cpp, KasAdmRptPrh.cpp) ----
    // Prepared with the reports: the inventory folder, its list file and
    // the resident options object; the goods-receipt folder and its acts.
    [[nodiscard]] bool invInit();
    [[nodiscard]] bool prhInit();
    // Rebuilds the inventory list from the folder: one row per "*.inv"
    // whose name the list can hold whole; the others are in m_invTooLong.
    [[nodiscard]] bool creInvSf();
    QStringList m_invTooLong;
    // The two entries: the list of documents until it is left (0) or an
    // action failed (1, the reason in getLastMsg).
    [[nodiscard]] int rptInvent(const QString &name, QWidget *parent);
    [[nodiscard]] int rptPrihod(const QString &name, QWidget *parent);
    // The list editor's questions, answered through its setOtvet.
    void slInvIzmenPol(const QString &oldText, const QString &newText, BinFldDsr *fld);
    void slInvDobavRec(int row);
    void slInvUdalRec(int row);
    void slPrhIzmenPol(const QString &oldText, const QString &newText, BinFldDsr *fld);
    void slPrhDobavRec(int row);
    void slPrhUdalRec(int row);
    // The editor's deletion of a document: the document's mark (an unload
    // mark, a companion) goes first, then the document; a missing document
    // answers yes. A removal that fails answers no with the file's name.
    void udalDocWithMark(const QString &path, const QString &mark);
    // Counting (then sorting) one inventory and receiving into one act.
    [[nodiscard]] int invent(const QString &file);
    [[nodiscard]] int prihod(int row);
    [[nodiscard]] int prosmInvent(const QString &file);
    [[nodiscard]] int prosmPrihod(int row);
    [[nodiscard]] int printInvent(const QString &file);
    [[nodiscard]] int printPrihod(int row);
    QString getPrhDir() const;
    BinTabDsr *getPrhDsr() const;
    QString invSfFile() const { return m_invSfFn; }
    Invent *resInvent() const { return m_invent; }
    Prihod *resPrihod() const { return m_prihod; }
    // The editor of a document list or of one document's records, made by
    // the window floor; null when it cannot be made.
    static std::function<DocListEditor *(QWidget *parent, const DocListEditor::Setup &setup)> docEditorMaker;
    // The count window over one inventory of the folder: 0 counted, -1 when
    // it could not be made. The goods-receipt window over one act.
    static std::function<int(const QString &folder, const QString &file, QWidget *parent)> inventWin;
    static std::function<int(Prihod *prihod, const QString &file, const QString &title, QWidget *parent)> prihodWin;
    Invent *m_invent = nullptr;
    Prihod *m_prihod = nullptr;
    QString m_invSfFn, m_prhDir;
    DocListEditor *m_docEd = nullptr;
    qint64 m_prnSum = 0;
    int m_prnNom = 0;

    // The cash report of a shift ((0, 0) the current one); answers 4 until
    // the cash reports are in place.
    [[nodiscard]] virtual int rptKaNalOkrugl(const ParaZI &shift);
    // The desk's emergency cancellation of the open receipt, installed by
    // the desk: its result.
    static std::function<int(bool emergency)> koOtmChek;
    // The dialog of one mark's check at the outside service, installed by
    // the window floor: builds it over the parent (*built whether it was)
    // and runs it; its result.
    static std::function<int(QWidget *parent, bool *built)> dopTestMarki;

    // Sales report by goods of a shift into "/dat/sales<kk>.rep" under the
    // work folder; 0 when written.
    [[nodiscard]] int rptSal(const ParaZI &shift) override;
    QString getLastMsg() const override { return fLastMsg; }
    // Cancels every postponed receipt of the shift through the desk's
    // operation (otmOtlChek); 0 when done.
    [[nodiscard]] virtual int otmAllOtlChek();
    // ---- Receipts of the current shift (KasAdmRptChek.cpp) ----
    // The table of the current shift's receipts; a receipt viewed goes to
    // the desk by sgChekOpr with "prosm". 0 when the window ended with a
    // receipt viewed, 1 otherwise (the reason, if any, in getLastMsg).
    [[nodiscard]] virtual int rptChekRpt(const QString &name, QWidget *parent);
    // Writes the receipts table of a shift; 0 or 1.
    [[nodiscard]] int creChekFile(const ParaZI &shift);
    // The journal records of the receipt of a table row; empty for a
    // totals row or an unreadable journal.
    QByteArray getChek(int row);
    // An automatic cash out (kind 8, "INKASS") or cash in (other kinds,
    // "RAZMEN") of the amount on the main or the additional register, for
    // the delivery receipt chekNom; works on the given receipt and clears
    // it. 0 when registered, else the register's error code.
    [[nodiscard]] virtual int chekViplNal(JrnCurCh *chek, int summa, bool main, int chekNom, bool flag, int kind);
    // Whether the last chekViplNal moved the cash on the register, also when
    // its breakdown document or its journal receipt failed after.
    bool nalMoved() const { return fNalMoved; }

    // "КА: Справочник товаров в текст": the goods directory into
    // "/dat/pkm.tov", separated by "," or the back-office link's separator.
    [[nodiscard]] int rptTovToTxt();
    static QChar tovTxtSep();
    // "Перезапустить программу": the program stops to be started again.
    [[nodiscard]] int rptPerezapusk();

    // ---- Entries into the windows of other services (KasAdmRptWin.cpp) ----
    // What the payout window did: its result and the sums paid out on the
    // main and the additional register (a flag each: paid out at all).
    struct ViplataRez {
        int rc = 0;
        bool osn = false, dop = false;
        int sumOsn = 0, sumDop = 0;
    };
    // What the cash report window took: its result (0 accepted), the cash
    // entered (with its flag) and the cash of the two registers.
    struct NalRptRez {
        int rc = -1;
        bool entered = false;
        int nal = 0, nal0 = 0, nal1 = 0;
    };
    // The employee signed in by the sign-in window.
    struct RegSotrRez {
        int rc = 1;
        int nom = 0;
        QString fio;
        int prava = 0;
    };
    // A row of the cashiers of the shift.
    struct VvodKasRow {
        int kod = 0;
        QString text;
        int p1 = 0;
    };
    // The windows, installed by the window floor: each runs over the
    // parent (with the own receipt where the window registers on it) and
    // sets *built false when it cannot be built.
    static std::function<ViplataRez(JrnCurCh *chek, QWidget *parent, bool *built)> viplataWin;
    static std::function<NalRptRez(JrnCurCh *chek, QWidget *parent, bool *built)> nalRptWin;
    static std::function<RegSotrRez(JrnCurCh *chek, QWidget *parent, bool *built)> regSotrWin;
    // One run of the cashiers-of-the-shift window over its table
    // "/vvodkas.bin" in the folder (first adds the cashier who opened the
    // shift): its rows and the full-shift flag.
    static std::function<QList<VvodKasRow>(const QString &folder, QWidget *parent, bool *built, bool *full)>
        vvodKasWin;
    static std::function<int(QWidget *parent, bool *built)> docFromFnWin;
    // The desk's receipt state (0 no receipt open), installed by the desk.
    static std::function<int()> chekStat;
    // "Инкассация": "INKASS" of each register the window paid out on.
    [[nodiscard]] int rptViplata(const QString &name, QWidget *parent);
    // "Отчёт по наличным": the cash report receipt, then the payouts of
    // the registers' cash when the settings ask for them.
    [[nodiscard]] int rptNalRpt(const QString &name, QWidget *parent);
    // "Регистрация сотрудника" from the cashier's or administrator's mode
    // with no receipt open: "DOPRPTBEG", "REGSOTR", "DOPRPTEND".
    [[nodiscard]] int rptRegSotr(const QString &name, QWidget *parent);
    [[nodiscard]] int rptDocFromFN(const QString &name, QWidget *parent);
    // "Ввод кассиров": the window again until the table is full, then its
    // rows as a receipt of kind 24.
    [[nodiscard]] int rptVvodTellor(const QString &name, QWidget *parent);
    // "Закрытие смены по магазину": the cashiers, then the cash report.
    [[nodiscard]] int rptZakrSmenMag(const QString &name, QWidget *parent);
    static const int chekDOPRPT = 42, chekVVODKAS = 24;

    // ---- Register service operations (KasAdmRptServ.cpp) ----
    // Each on the main or the additional register: 0 done (a register
    // without the operation answers 0), 1 with the register's text, or
    // "Нет дополнительного ФР" without the additional register.
    [[nodiscard]] int rptProdPech(bool main);
    [[nodiscard]] int rptOtmChekKorr(bool main);
    [[nodiscard]] int rptDopechChek(bool main);
    [[nodiscard]] int rptNds22ToNds20(bool main);
    [[nodiscard]] int rptNds22ToNds20_1(bool main);
    [[nodiscard]] int rptNds20ToNds22(bool main);
    // The register's exchange window with the fiscal data operator: the
    // main register with fiscal storage, else the additional one in use.
    [[nodiscard]] int rptIoOFD(const QString &name, QWidget *parent);
    // "КА: Чек коррекции ФФД 1.05": the work table edited, its date of the
    // founding document checked before the register makes the receipt.
    [[nodiscard]] int rptKasChekKorr105(QWidget *parent);
    // The table editor of the correction over the work file, installed by
    // the window floor: -2 when it cannot be built, -1 cancelled, else its
    // result.
    static std::function<int(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent)> editKorr;
    // "КА: Тест БАНК" on the main bank terminal.
    [[nodiscard]] int rptTestBank(QWidget *parent);
    // The main bank terminal's link test (non-zero: linked; *present false
    // without a terminal), installed by the start-up.
    static std::function<int(bool *present)> bankTestLink;

    // ---- Date and time (KasAdmRptDat.cpp) ----
    // One register's date ("dd-MM-yy") and time ("hh:mm") through its
    // table "Дата,время", else its tables "Дата" and "Время"; kind "ФР" or
    // "Доп. ФР". 0, else the register's code or 1 (the reason in the last
    // message).
    [[nodiscard]] int getDateTimeFr(FiscReg *reg, const QString &kind, QString *date, QString *time);
    // The main register, then the additional one when in use; the last
    // register's values.
    [[nodiscard]] int getDateTime(QString *date, QString *time);
    // Programs one register, then the terminal clock (not for the built-in
    // register).
    [[nodiscard]] int setDateTimeFr(FiscReg *reg, const QString &kind, const QString &date, const QString &time);
    // The text forms checked before any register is touched; the main
    // register, then the additional one in use. Nothing is rolled back.
    [[nodiscard]] int setDateTime(const QString &date, const QString &time);
    // "КА: Установка даты и времени": 0 set, 1 failed or declined.
    [[nodiscard]] int rptSetDateTime(const QString &name, QWidget *parent);
    // The desk's opening: from the register's clock; 0 set, unchanged or
    // declined, 1 failed.
    [[nodiscard]] virtual int rptKasSetDateTime(QWidget *parent);
    // "dd?MM?yy" with one separator and a valid date of 20yy, "hh:mm".
    [[nodiscard]] static bool parseDateTime(const QString &date, const QString &time, QDate *d, QTime *t);
    // The terminal clock, installed by the start-up (the terminal services'
    // setDateTime); false when not set.
    static std::function<bool(const QDate &, const QTime &)> setTermClock;
    // The one-row editor of a table file over the parent, installed by the
    // window floor; -1 when the window cannot be built, else its result.
    static std::function<int(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent)> editRow;
    // "КА: Функциональные клавиши": the list of the settings tables the
    // administrator may edit outside the system administrator's menu; each
    // opens in the table file editor.
    [[nodiscard]] int rptFunkKlav(QWidget *parent);
    // The table file editor over the parent, installed by the window floor;
    // -2 when it cannot be built, else its result.
    static std::function<int(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent)> editTab;

    // ---- Files moved by hand to and from the back office's FTP server
    // (KasAdmRptFtp.cpp) ----
    // Server folder "exchange" -> obmen/exchange, each file on a question;
    // 0 when every step succeeded, else 1 (the texts in the last message).
    [[nodiscard]] int getFtpExchange(QWidget *parent);
    // The "*.*" files of obmen/log -> server folder "exchange"; 0 or 1.
    [[nodiscard]] int putFtpExchange(QWidget *parent);
    // The terminal has no FTP server of its own: always 1 with its text.
    [[nodiscard]] int startFtpServM(QWidget *parent);
    [[nodiscard]] int startFtpServer(QWidget *parent);
    // Ends the FTP connection and the modem's; false when the server's end
    // of the connection failed.
    [[nodiscard]] bool ftpClose();
    bool ftpServEnded() const { return flFtpServExit; }
    // A yes/no question over the parent, installed by the window floor:
    // true for "Да". Without it every file is left alone.
    static std::function<bool(const QString &title, const QString &text, QWidget *parent)> askYesNo;

    // ---- Cash movement and cash report receipts (KasAdmRptNal.cpp) ----
    // The header record of a service receipt (kind "CHEKNACH" or "CHEKKON")
    // from the register's last status and the cashier signed in.
    QByteArray creKasIdfRec(const QString &kind, int chekType, bool main);
    // The cash report receipt (type 25, "RPTNAL") into the shift journal.
    [[nodiscard]] bool chekRptNal(int summa);
    // A journal left open over a shift the register closed is closed (as
    // its Z closes it) before a record of the administrator goes to the
    // journal; false, told in the last message, when it is not.
    [[nodiscard]] bool closedShiftJournalClosed();
    // The payout or deposit receipt up to "ITOGFR" in the work receipt;
    // no "DOSTCHEK" for dokNom -1. False when a record was not taken.
    [[nodiscard]] bool chekViplNalFr(int summa, int dokNom, int chekType, bool main);
    // Fresh header, "CHEKKON", into the shift journal; a money record the
    // journal refused (money) goes ahead of it in the same write.
    [[nodiscard]] bool chekViplNalUnload(int chekType, bool main, const QByteArray &money = QByteArray());
    // A payout or deposit on the register (when flag) and its receipt. With
    // the register asked, a refusal journals nothing and returns the
    // register's code with its text in the last message; a breakdown
    // document that fails is reported and returned, the movement is
    // journalled all the same.
    [[nodiscard]] int chekViplNalProc(int summa, bool main, int dokNom, bool flag);
    [[nodiscard]] int chekVnesNalProc(int summa, bool main, int dokNom, bool flag);
    static const int chekRPTNAL = 25;

    // "ЖН: Справочник карт в текст": the card directory files of the
    // discount system offered in the list window; the file chosen
    // (zlmDknFile) is converted by the discount system with the code of the
    // conversion key chosen next. 0 when the window ran, 1 on a failure
    // (the reason in getLastMsg).
    [[nodiscard]] int zlmDknToTxt(const QStringList &files, QObject *parent) override;
    // A key of that window on a row: the row's file becomes zlmDknFile and
    // the discount system converts it with the key's code; a failure shows
    // in the window's error line.
    void slZlmDknToTxt(const QString &code, int row);
    QString zlmDknFile;
    QString chosenDknFile() const override { return zlmDknFile; }

    // The list window the window floor installs: the chosen row, -1 when
    // the operator leaves.
    static std::function<int(const QString &title, const QStringList &lines, QObject *win)> chooseRow;
    // The desk's cancellation of all postponed receipts, installed by the
    // desk: the code and the text of its result.
    static std::function<QPair<int, QString>()> otmOtlChek;

    // ---- Deferred receipts and the alcohol options (KasAdmRptSup.cpp) ----
    // "КА: Опции продажи алкоголя": the administrator's options edited in a
    // work copy and copied back whole; 0 when saved.
    [[nodiscard]] int rptOptProdAlk(const QString &name, QWidget *parent);
    // Allow / forbid deferred alcohol receipts; 0 when stored, 1 (with the
    // reason) without the EGAIS desk part or when the options were not
    // written.
    [[nodiscard]] int rptSetAlkSUP(const QString &name, QWidget *parent);
    [[nodiscard]] int rptClearAlkSUP(const QString &name, QWidget *parent);
    // The deferred receipts waiting, printed on the main register; 0
    // printed, 1 none or a failure.
    [[nodiscard]] int rptOtlogChekSUP(const QString &name);
    [[nodiscard]] int printOtlogChekSUP(int count, int nal, int beznal);
    // The next deferred receipt registered / chosen through the desk.
    [[nodiscard]] int rptRegChekSUP(const QString &name, QWidget *parent);
    [[nodiscard]] int rptVibChekSUP(const QString &name, QWidget *parent);
    // The totals of the shift's SUPN receipts ("SUPNALNACH" … "SUPNALKON"):
    // their sum and the first and last numbers; 0 when read.
    [[nodiscard]] int rptSupNal(const ParaZI &shift);
    // One of them into the totals; 1 when its own totals stop.
    [[nodiscard]] int rptSupNalChek(int unused, QByteArray *chek);
    int supNalSum() const { return m_supNalSum; }
    int supNalFirst() const { return m_supNalFirst; }
    int supNalLast() const { return m_supNalLast; }
    // A text journal of "/dat/" rebuilt into the desk's deferred receipts;
    // a receipt whose file exists is reported and skipped. 0 or 1.
    [[nodiscard]] int rptTextToSup(const QString &fileName);
    // The records of the next deferred receipt of the text ("SUPNACH" to
    // "SUPKON"); empty at the end or at a receipt left unfinished.
    QByteArray getNextSup(TextStream &in, int *number);
    // The reverse conversion is not provided: 1.
    [[nodiscard]] int rptSupToText(const QString &fileName);
    // What the desk answers for its deferred receipts, installed by the
    // desk: the waiting totals, the lowest file, the registration of the
    // next one and the cashier's choice (code and text).
    static std::function<int(int *count, int *nal, int *beznal)> supTotals;
    static std::function<QString()> supMinFn;
    static std::function<int()> supPrintNext;
    static std::function<QPair<int, QString>()> supVib;

    // ---- Receipt kinds the journal reader is asked for ----
    static const int chekPRD = 2, chekVPRD = 3, chekPKP = 4, chekVPKP = 5, chekVNS = 7, chekVPL = 8,
                     chekOTM = 10, chekAVT = 14;

    // ---- Report output (KasAdmRptOut.cpp) ----
    // Adds a message (kind 1 an error, 0 a note) to the log and to the last
    // message, after the header when one is set; the header goes once.
    void lastMsg(int kind, const QString &text);
    void setLastMsgHdr(const QString &header) { fLastMsgHdr = header; }
    // Ends a report with an error: closes the progress window, adds the text
    // (when not empty). Always 1.
    [[nodiscard]] int rptError(const QString &text);
    // The same for a caller whose own result tells the failure.
    void rptFail(const QString &text);
    void clrLastMsg() { fLastMsg.clear(); }
    // Opens the progress window over the parent with its Cancel key.
    void setRptExecWin(QWidget *parent);
    // The state line: the text and the percentage of count in total, or the
    // count when the total is 0.
    void progress(const QString &text, long long count, long long total);
    static QString progressText(const QString &text, long long count, long long total);
    // Section n of the template in use, formatted with the record, printed
    // on the main register: 0, or the first code the register refuses.
    [[nodiscard]] int printLines(const QByteArray &rec, int n);
    // Section n formatted with the record and the value into the report
    // text file.
    [[nodiscard]] int tsLines(const QByteArray &rec, int n, int value);
    [[nodiscard]] int lsToFrptTs(QList<TypeFrDpStr> *lines);
    // Prints the report text file between sections 1 and 2 of the template
    // (none with an empty name); 0 printed, 1 failed or cancelled.
    [[nodiscard]] int printFrpt(const QString &tmpl, const QString &title);
    // Shows a text file in the viewer: rcRptCont while it is open, 1 when
    // it could not be shown.
    [[nodiscard]] int toDkPrint(const QString &file, const QString &title, QWidget *parent) override;
    // The print protocol of a printed report: the template with the
    // registers, a non-fiscal document around what body prints (its first
    // non-zero code ends it); the document opened is always closed. 0 or 1
    // with the register's text in the last message.
    [[nodiscard]] int printRpt(const QString &tmpl, QList<TypeReg> *regs, const std::function<int()> &body,
                 BinTabDsr *dsr = nullptr);
    // The journal scan of a shift report: each document of the wanted
    // kinds goes to each (its kind, the document, the position after it; a
    // non-zero answer stops the scan as a failure). 0 when read to the end.
    [[nodiscard]] int scanJrn(const ParaZI &shift, const QString &shiftText, QList<int> kinds,
                const std::function<int(int kind, const QByteArray &doc, int pos)> &each);
    // A journal document into the own receipt, its service state cleared
    // first: the number of its records (0 for none).
    [[nodiscard]] int putDoc(const QByteArray &doc);
    // The totals of the receipt in the own receipt (itgReport): false, with
    // the receipt named in the last message, when a report record inside it
    // stops them.
    [[nodiscard]] bool docTotals();
    bool isRunning() const { return m_flRptRun; }
    QString rptFileName() const { return m_rptFile.fileName(); }
    RptViewer *viewer() const { return m_viewer; }

    // ---- Shift table and shift totals (KasAdmRptSmen.cpp) ----
    [[nodiscard]] int smenOtch(const QString &name, QWidget *parent);
    void smenOtchPk(const QString &code, const ParaZI &shift);
    [[nodiscard]] int rptMenu();
    [[nodiscard]] bool getSmnRpt(const ParaZI &shift);
    void regsSmnRpt(QList<TypeReg> *regs);
    QString rptZMsg() const;
    QString rptZMsg(const ParaZI &shift) const;
    QString getSmenNom(const ParaZI &shift) const override;
    const FrTypeSmnRpt &smnRpt() const { return m_smnRpt; }
    const QList<FrTypeSmnRpt> &smnRptList() const { return m_smnRpts; }
    ParaZI chosenShift() const { return m_smenZi; }
    // The shift reports of the other report issues, by code; 4 until they
    // are in place.
    [[nodiscard]] virtual int rptTov(const ParaZI &shift);
    [[nodiscard]] virtual int rptFin(const ParaZI &shift);
    [[nodiscard]] virtual int rptChas(const ParaZI &shift);
    [[nodiscard]] virtual int rptKas(const ParaZI &shift);
    [[nodiscard]] virtual int rptOtd(const ParaZI &shift);
    [[nodiscard]] virtual int rptGrp(const ParaZI &shift);
    [[nodiscard]] virtual int rptNalOkrugl(const ParaZI &shift);
    [[nodiscard]] virtual int rptBeznal(const ParaZI &shift);

    // ---- Goods and sales reports (KasAdmRptTov.cpp) ----
    // The goods report of the shift with the parent of its windows.
    [[nodiscard]] int rptTovMain(const ParaZI &shift, QWidget *parent);
    // Prints "/dat/tovrpt.bin" with the report sum of the last scan.
    [[nodiscard]] int printRptTov();
    // Sorts, sums by code and cleans the sales record file; 0 or 1.
    [[nodiscard]] int sortSal(const QString &file, const ParaZI &shift);
    // The back office's text copy of a goods record file, written whole
    // through a new file renamed over the old one; binFileToTextFile's code
    // (1 also when the new file could not be put in place).
    [[nodiscard]] int textSal(const QString &binFile, const QString &txtFile);
    // Logs the text, clears the run flag; always 1.
    [[nodiscard]] int salError(const QString &text);
    // The receipt totals of the last goods scan: sales less sale returns.
    qint64 rptSumma() const { return m_tovSumma; }

    // ---- Financial, cash and non-cash reports (KasAdmRptFin.cpp) ----
    [[nodiscard]] int printRptFin();
    [[nodiscard]] int printRptNal();
    [[nodiscard]] int printRptBeznal(const QStringList &messages);
    [[nodiscard]] virtual int rptKaBeznal(const ParaZI &shift);
    // The copies of the shift's bank slips into "/slip.txt" of the work
    // folder; 0 written, 1 not opened or not written whole.
    [[nodiscard]] int slipToFile(const FrTypeSmnBeznalRpt &rpt);
    // The bank terminal's check of the shift's card operations (the main
    // terminal's rptCheks), installed by the start-up; 0 when the slip
    // copies may be written. Without it no copies are written.
    static std::function<int(FrTypeSmnBeznalRpt *rpt)> bankRptCheks;

    // ---- Hourly and cashier reports (KasAdmRptChas.cpp) ----
    struct ChasEntry {
        int key = 0;  // the hour
        int cnt[4] = {0, 0, 0, 0};
        qint64 sum[4] = {0, 0, 0, 0};
    };
    struct KasEntry {
        int key = 0;  // the cashier's number
        QString fio;
        FrTypeSmnRpt rpt;
        qint64 vir = 0, virNal = 0;
    };
    // One receipt into the hourly entries; 1 when its totals stop.
    [[nodiscard]] int rptChekChas(int kind, const QByteArray &doc);
    ChasEntry &poiskChas(const QTime &time);
    KasEntry &poiskKas(int nom);
    [[nodiscard]] int printRptChas();
    [[nodiscard]] int printRptKas();
    const QList<ChasEntry> &chasList() const { return m_chas; }
    const QList<KasEntry> &kasList() const { return m_kas; }

    // ---- Department and group reports (KasAdmRptOtd.cpp) ----
    struct OtdEntry {
        int key = 0;  // the department's or group's number
        QString name;
        int cnt[4] = {0, 0, 0, 0};
        qint64 sum[4] = {0, 0, 0, 0};
    };
    void rptChekOtd(int kind, const QByteArray &doc);
    void rptChekGrp(int kind, const QByteArray &doc);
    OtdEntry &poiskOtd(int nom);
    OtdEntry &poiskGrp(int nom);
    [[nodiscard]] int printRptOtd();
    [[nodiscard]] int printRptGrp();
    [[nodiscard]] int rptOtdPoSmene(QWidget *parent);
    [[nodiscard]] int rptGrpPoSmene(QWidget *parent);
    [[nodiscard]] int displRptGrp(QWidget *parent);
    const QList<OtdEntry> &otdList() const { return m_otd; }
    const QList<OtdEntry> &grpList() const { return m_grp; }

    // ---- Stock reports (KasAdmRptOst.cpp) ----
    // The list of stock reports over the parent until the operator leaves
    // it (snEndRpt with 0); 3 when the list cannot be built, 1 when the
    // goods have no stock field.
    [[nodiscard]] int rptOstatki(QWidget *parent);
    // Writes the goods whose stock has the sign (-1, 0, 1) into the work
    // file; 0 done.
    [[nodiscard]] int filtrOst(int sign);
    [[nodiscard]] int printRptOst();
    QString ostFile() const;

    // ---- Control tape (KasAdmRptKontr.cpp) ----
    [[nodiscard]] virtual int rptKontr(const ParaZI &shift);
    [[nodiscard]] int rptKontrXZ(int kind);
    [[nodiscard]] int rptKontrOpl(const QString &name, const TypeSum4 &fr, const TypeSum4 &jrn);
    [[nodiscard]] int rptKontrTov();
    [[nodiscard]] int rptKontrVVD();
    [[nodiscard]] bool isSum4NdxNe0(const TypeSum4 &fr, const TypeSum4 &jrn, int ndx);
    QString rptTitle() const { return m_rptTitle; }

    // ---- Journal conversions and checks (KasAdmRptTxt*.cpp) ----
    // The files are bare names under "/dat/" of the work folder; every
    // result is written beside its source and takes its name only when
    // complete. False (or 0) when done, true (or 1) with the reason in the
    // last message.
    [[nodiscard]] bool rptTextToBin(const QString &name);
    [[nodiscard]] bool rptBinToTxt(const QString &name);
    [[nodiscard]] bool rptBinToOpr(const QString &name);
    [[nodiscard]] int rptLogToTxt(const QString &name);
    [[nodiscard]] bool rptJrnLogToTxt(const QString &name);
    // The code page (1 Windows-1251, 2 IBM866, 3 UTF-8, 4 KOI8-R) of a text
    // journal by its configuration line, else the journal option's.
    [[nodiscard]] int getJrnTxtCodec(const QString &path);
    // The journal options of text journals: the code page ("UTF8" when
    // empty) and the field separator (" " when empty).
    [[nodiscard]] static int jrnTxtOptCodec();
    static QString jrnTxtOptSep();
    [[nodiscard]] int rptBankTst(const QString &name);
    [[nodiscard]] int rptTextTst(const QString &name);
    [[nodiscard]] bool rptJrnToTovOtd(const QString &name);
    [[nodiscard]] int rptLogToTovOtd(const QString &name);
    // Runs the conversion or check of a code of the conversion window on
    // the file name; 0 done, 1 failed (the reason in the last message), 4
    // for a code no conversion has.
    [[nodiscard]] int txtOtchRun(const QString &code, const QString &file);
    // "КА: Преобразование журналов смен": the journals, text journals, logs
    // and back-office reports of the data folder in a table window whose
    // keys run the conversions on the selected file. 0 when the window ran,
    // 1 when it could not (the reason in the last message).
    [[nodiscard]] virtual int txtOtch(const QString &name, QWidget *parent);
    void slTxtOtch(const QString &code, int row);
    [[nodiscard]] int rptTxtOtchMenu();
    void slTxtOtchRptExec(int index);
    // "КА: Маркированные товары из протоколов": the folders of the data
    // folder in the same window; its key (and menu entry) writes the marks
    // and the department goods of every log of the selected folder.
    [[nodiscard]] virtual int mrkFromLog(const QString &name, QWidget *parent);
    void slMrkFromLog(const QString &code, int row);
    [[nodiscard]] int rptMrkFromLogMenu();
    void slMrkFromLogRptExec(int index);
    [[nodiscard]] bool rptLogToMrk(const QString &name);
    [[nodiscard]] int rptMrkTovFromLogToMrk(const QString &folder);
    // Marked goods sold or returned without a marking code, over every
    // shift journal of the data folder, into "/dat/jrnmrktovtst.txt"; name
    // is only logged. False when written.
    [[nodiscard]] bool rptJrnMrkTovTst(const QString &name);
    // One journal's receipts into the text: 0, 1 when it could not be read
    // to its end (the reason in the last message).
    [[nodiscard]] int jrnMrkTovTst(const QString &file, TextStream *ts);
    void chekMrkTovTst(int number, QByteArray *receipt, TextStream *ts);
    // The back office's reports written again from binary journals by its
    // link: one journal, or every shift journal of the window's list; 0 or
    // 1 with the reason in the last message.
    [[nodiscard]] int rptBinToVRXrpt(const QString &name);
    [[nodiscard]] int rptAllBinToVRXrpt();
    [[nodiscard]] int rptAllBinToVRXrptMarki();
    // Adds up the back-office report of the window's current row receipt by
    // receipt into the log; false when read.
    [[nodiscard]] bool rptTstRep();

signals:
    // A receipt chosen in a report, handed to the desk with the operation
    // word ("prosm" asks for its view).
    void sgChekOpr(QByteArray image, QString opr);
    // The program is to stop in the mode given.
    void snTerm(QString mode);
    // The end of an entry that stayed open in a window, and of one started
    // from the list of another report.
    void snEndRpt(TypeErrRpt rez);
    void snEndSubRpt(TypeErrRpt rez);

public slots:
    void slEndSubRpt(TypeErrRpt rez);
    void slOtmena();
    void slSortProgress(QString text);
    void slToDkPrintEsc();
    void slToDkPrintPrint();
    void slKontrTovEsc();
    void slPrintFrpt();
    void slSmenOtch(QString pk, int row);
    void slSmnRptExec(int row);
    void slChekOtch(QString pk, int row);
    void slChekSectionPressed(QString name, int col);
    void slGrpOtch(QString pk, int row);
    void slOstRptExec(int index);
    void slOstRpt(QString pk, int row);
    void slOstRptExit();
    void slFkRptExec(int index);
    void slFkRptExit();
    void slFtpServExit() { flFtpServExit = true; }

protected:
    QString fLastMsg;
    bool fNalMoved = false;
    QString fLastMsgHdr;
    QString m_rptName;
    QWidget *m_rptParent = nullptr;

private:
    // A conversion's start (last message cleared, running flag set), its
    // failure (the message; always true) and its end.
    void convBeg();
    [[nodiscard]] bool convFail(const QString &text);
    void convEnd();
    // The table window of file or folder names over the conversions' work
    // table; onKey gets its keys. 0 when it ran, 1 (the reason in the last
    // message) when there is nothing to list or it could not open.
    // The screen is the work table's own unless named.
    [[nodiscard]] int nameTable(const QString &name, QWidget *parent, const QStringList &names, const QString &none,
                  const QString &empty, const std::function<void(const QString &, int)> &onKey,
                  const QString &screen = QString());
    QString nameTableRow(int row) const;
    // The report menu of the window: runs the chosen entry's index; 3 without a list window.
    [[nodiscard]] int nameTableMenu(const QString &title, const QStringList &items, const std::function<void(int)> &run);
    [[nodiscard]] int allBinToVRX(bool marki);
    void freeChek();
    void delRptExecWin();
    void closeViewer();
    void viewerPrint(const QString &tmpl, const char *logName);
    [[nodiscard]] int openViewer(const QString &file, const QString &title, QWidget *parent, bool kontr);
    [[nodiscard]] int endNfc(int rc);
    [[nodiscard]] int chekNalProc(int summa, bool main, int dokNom, bool flag, bool vipl);
    bool dopFrInUse() const;
    // The start of an entry: the last message and its header cleared, the
    // entry's name and the parent of its windows kept.
    void begEntry(const QString &name, QWidget *parent);
    [[nodiscard]] int setAlkSUP(bool on, const QString &name);
    [[nodiscard]] int frServOper(bool main, const QString &oper);
    FiscReg *fnReg() const;
    [[nodiscard]] int frTabError(FiscReg *reg, const QString &kind, int rc);
    [[nodiscard]] int statDateTime(bool shiftToo);
    [[nodiscard]] int begDateTime(const QString &name, QWidget *parent, bool shiftToo);
    [[nodiscard]] int editDateTime(const QString &date, const QString &time, QWidget *parent, QString *newDate, QString *newTime);
    // The table window of a work table; null with the reason in the last
    // message (empty: the text for an empty table).
    RptTable *openTable(QWidget *parent, const RptTable::Setup &setup, std::function<void(const QString &, int)> onKey,
                        std::function<void(const QString &, int)> onSection, const QString &empty);

    OperationProgress *m_execWin = nullptr;
    bool flFtpServExit = false;
    // Transfers one listed name in either direction; false after its message.
    [[nodiscard]] bool ftpFile(bool get, const QString &name, const QString &folder, QWidget *parent);
    bool m_flRptRun = false;
    FmtChk *m_fmt = nullptr;
    QFile m_rptFile;
    TextStream *m_ts = nullptr;
    int m_lineCount = 0;
    int m_tsChecked = 0;
    QString m_rptTitle;
    RptViewer *m_viewer = nullptr;
    QWidget *m_viewerParent = nullptr;
    bool m_flSubRpt = false;

    QList<ParaZI> m_smenList;
    QList<FrTypeSmnRpt> m_smnRpts;
    FrTypeSmnRpt m_smnRpt;
    int m_smenNom = 0;
    int m_smenNdx = 0;
    QString m_smenSuffix;
    int m_smenRow = 0;
    ParaZI m_smenZi;
    RptTable *m_smenTab = nullptr;
    QString m_smenNomText;
    QDate m_begDate, m_endDate;
    QTime m_begTime, m_endTime;

    ParaZI m_chekZi;
    int m_chekCol = -1;
    QString m_chekColName, m_chekColTitle;
    RptTable *m_chekTab = nullptr;
    RptTable *m_txtTab = nullptr;
    QStringList m_dknFiles;       // the card files the window offers, by row
    QObject *m_dknParent = nullptr;
    int m_txtRow = 0;
    bool m_chekDbg = false;

    // Control tape registers.
    QString m_regAvtNazv, m_regXZS, m_regFrNazv, m_regFrSmena, m_regOperNazv, m_regNazvOpl;
    qint64 m_regOplFr = 0, m_regOplJrn = 0;
    int m_regKasNal = 0;

    // The start of a shift report: the last message cleared, the shift's
    // totals made current, the title (%1 the shift text), the progress
    // window over the parent when asked (an open one takes the title), the
    // run flag raised. False when the totals cannot be made.
    [[nodiscard]] bool begRpt(const ParaZI &shift, const QString &title, bool progressWin);
    [[nodiscard]] int scanTovRpt(const ParaZI &shift, const QString &shiftText, QFile *out);
    [[nodiscard]] int sortTovRpt(const QString &file, const QString &shiftText, bool byCode,
                   const std::function<int(const QString &)> &fail);
    QString salFile(const char *ext) const;
    [[nodiscard]] int rptOtdGrp(const ParaZI &shift, bool grp);
    [[nodiscard]] int scanOtdGrp(const ParaZI &shift, bool grp);
    [[nodiscard]] int printRptOtdGrp(bool grp);
    void regsOper(QList<TypeReg> *regs);
    void setOper(const FrTypeOper &o);
    void setOtdRegs(const OtdEntry &e);
    void regsCounts(QList<TypeReg> *regs);

    // The stock list: the error of the last choice shown in it.
    int m_ostErrCode = 0;
    QString m_ostErrText, m_ostName;
    int m_fkErrCode = 0;
    QString m_fkErrText;
    RptTable *m_ostTab = nullptr;
    int m_ostNom = 0;

    qint64 m_tovSumma = 0;
    int m_tovNom = 0;
    QList<ChasEntry> m_chas;
    QList<KasEntry> m_kas;
    QList<OtdEntry> m_otd, m_grp;
    RptTable *m_grpTab = nullptr;
    bool m_grpCurShift = false;
    // Registers of the printed reports.
    QString m_regOperNazvF, m_regRegNazv, m_regFio, m_regNazv, m_regNomText;
    // The amounts of the shift report in 64 bits, as the journal gives them.
    int m_regOperKol = 0, m_regRegKol = 0, m_regKol = 0, m_regNom = 0;
    qint64 m_regOperSum = 0, m_regNal = 0, m_regNalOkr = 0, m_regOpl2 = 0, m_regOpl3 = 0, m_regOpl4 = 0,
           m_regRegSum = 0, m_regVir = 0, m_regVirNal = 0, m_regVirNalOkr = 0, m_regVirBeznal = 0;
    int m_regCnt[4] = {0, 0, 0, 0};
    qint64 m_regSum[4] = {0, 0, 0, 0};
    QTime m_regChas;

    bool m_notInit = true;
    QString m_workDir;
    JCCRepr *m_store = nullptr;
    JrnCurCh *m_chek = nullptr;
    int m_supNalSum = 0, m_supNalFirst = 0, m_supNalLast = 0, m_supNalChekSum = 0;
    QStringList m_korrSno;  // the taxation systems the correction form offers
};

extern KasAdmRpt *kasadmrpt;

#endif
