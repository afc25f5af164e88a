#ifndef Z7_EXCHANGE_KORVEX_DUSKORVEX_H
#define Z7_EXCHANGE_KORVEX_DUSKORVEX_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

#include "common/TypeErrText.h"
#include "directories/ParaZI.h"
#include "directories/SpravKorvexLink.h"
#include "exchange/SelWinFlow.h"
#include "exchange/korvex/DusKorvexRep.h"
#include "fiscal/FmtKorvexLink.h"
#include "journal/JrnKorvexLink.h"
#include "marking/KtnKorvexLink.h"
#include "marking/TypeKtnRez.h"

class ForeignListing;
class BinFldDsr;
class BinTabDsr;
class FmtChk;
class JCCRepr;
class JrnCurCh;
class OperationProgress;
class QTextStream;
class TextStream;
class QFile;
class QWidget;

// The link to the "Tellor Korvex" back office. So far it holds the goods
// look-ups over the back office's units of measure (packs, boxes): each row
// of the table "Единицы измерения" has its own barcode, the code of its
// goods item, a name, a price and a coefficient (base units in thousandths).
// The floors below ask it through their hooks (the goods searches, the
// journal, the receipt formats, the mark check), which every link made
// installs, pointing at pduskorvex.
class DusKorvex : public QObject,
                  public SpravKorvexLink,
                  public JrnKorvexLink,
                  public FmtKorvexLink,
                  public KtnKorvexLink
{
    Q_OBJECT
public:
    explicit DusKorvex(QObject* parent = nullptr);
    // Starts the link over the program's work folder: its settings tables,
    // their files and the discount directories; false when the link cannot
    // work (the reason in the log).
    [[nodiscard]] bool init(const QString& rabDir);
    QString initDir;             // the work folder given to init
    // Fixed work files of the link: the FTP worker's two files in the work
    // folder, and the bonus and stock rests files in the private temporary
    // folder.
    QString ftpWorkFn, ftpTmpFn, bonusFn, ostCsvFn, ostBinFn;
    // The signature of the load file last loaded from the folder where it
    // stays in place (no flag, no action): in the work folder, so that it
    // outlives a restart the load itself asked for.
    QString ldsSigFn;
    // The journal operation code of a gift cancellation ("OTMPDRK") and of
    // the payment kinds "NAL", "OPL2", "OPLBON", "OPL4" in that order (0 for
    // a kind the journal does not know).
    int kopOtmPdrk = 0;
    QList<int> kopOpl;
    // The link's own open receipt (owner "DusKorvex") of the directory load.
    JCCRepr* ownRepr = nullptr;
    JrnCurCh* ownChek = nullptr;
    // The unload-line builders: the current receipt for the HTTP reserve
    // copy, the current receipt for the marks report, the shift journal
    // unload and the current shift's journal unload.
    DusKorvexRep repHttp, repMark, repJrn, repCurJrn;
    // The receipt template printer of the section printing (the main
    // register's, else the additional one's).
    FmtChk* fmtChk = nullptr;
    // The document dialogs (consignment notes, goods receipt) are usable.
    bool ttnDlgOk = true, tovDlgOk = true;
    // Journal counts of the unload in progress: already unloaded before this
    // step, and the whole number of the unload.
    int jrnDoneBase = 0, jrnTotal = 0;
    // Progress "Выгрузка журналов": n more journals done.
    void jrnDone(int n);
    // Records of the current shift journal at the last X-report unload.
    int lastXrptRecs = 0;
    static const int ownChekRecs = 5000;
    void freeOwnChek();
    // The discount and bonus tables of the back office.
    [[nodiscard]] bool skdInit();
    // The back office's column names of the discount directories.
    void fillSkdNames();
    // Options of the discount tables ("Опции", "Опции бонусных скидок") and
    // of the link ("Опции"), in their text form or as integers.
    QString getSkdOpt(const QString& key);
    QString getSkdBonOpt(const QString& key);
    [[nodiscard]] int getIntSkdBonOpt(const QString& key);
    QString getOpt(const QString& name);
    [[nodiscard]] int getIntOpt(const QString& name);
    // A value of the relation "<group>/Параметры" of the descriptions.
    QString getDopParam(const QString& group, const QString& key);
    [[nodiscard]] bool putLastChek(const QByteArray&) { return true; }
    [[nodiscard]] bool putChek(int) { return true; }
    int dezCount = 0;            // countdown of the bonus-service queue
    BinTabDsr* bonDopDsr = nullptr;  // "Бонус. доп. карты"
    int dostCode = 257, dostStornoCode = 256;
    int egaisMarkType = 160, markType = 260;
    // Ends the link at program stop.
    void term();
    // The link's part of the shift close; 0 when done, else the reason in
    // getLastMsg.
    [[nodiscard]] virtual int smenRpt(ParaZI shift);
    // One shift journal of the data folder ("<kk><ii><zzzz>.jrn") unloaded
    // again as the back office's report, without or with its marking codes;
    // 0 when done, else the reason in getLastMsg.
    [[nodiscard]] virtual int luPutOneSmenJrn(const QString& name);
    [[nodiscard]] virtual int luPutOneSmenJrnMarki(const QString& name);
    // ---- Messages of the operation in progress ----
    // Adds a message: code 0 information, other codes errors; 101 marks a
    // lost connection, 102 a failed file operation.
    void lastMsg(int code, const QString& text);
    // What callers show: the connection or file failure when one was
    // marked, else the collected text.
    QString getLastMsg() const;
    void lastMsgClear();
    // Whether messages carry the link's name in front.
    void setLastMsgDusName(bool on) { msgDusName = on; }

    // ---- Settings ----
    // Re-reads a settings table of the link after it was edited: (error,
    // message). "Обмен" takes effect only when every value passed its check.
    QPair<bool, QString> resetTab(const QString& name);
    // The same for "Обмен" from its values by field name; a field the file
    // does not hold (an older layout) reads as its default.
    QPair<bool, QString> resetObm(const QHash<QString, QString>& values, const QString& name = QStringLiteral("Обмен"));
    // Whether the load file name may hold a '*': (error, message).
    QPair<bool, QString> resetTabStar();
    // The default text of a field of "Обмен" (empty for an unknown name).
    static QString obmDefault(const QString& field);
    // The debug word and its flags; ownOnly leaves the worker and the
    // discount system alone.
    void setDbgParm(int word, bool ownOnly);
    bool isDkvProtokol() const { return (dbgWord & 0x0001) != 0; }
    bool isSkdProtokol() const { return (dbgWord & 0x0002) != 0; }
    bool isTtnProtokol() const { return (dbgWord & 0x0004) != 0; }
    bool isDezProtokol() const { return (dbgWord & 0x0008) != 0; }
    bool isRepProtokol() const { return (dbgWord & 0x0010) != 0; }
    bool isTmrProtokol() const { return (dbgWord & 0x0020) != 0; }
    bool isDbgProtokol() const { return (dbgWord & 0x0080) != 0; }
    // The figure progress shows: the rounded percentage with "%", or the
    // value itself when total is 0.
    static QString progressFigure(qint64 value, qint64 total);
    // Shows title and figure in the report window's state line while it is
    // shown; the text is kept in progressText either way.
    void progress(const QString& title, qint64 value, qint64 total);
    ~DusKorvex() override;
    QString progressText;
    // The report window of the link's long operations, opened through the
    // window floor's progress hook (common/OperationProgress.h): its
    // "Отмена" is slOtmena. Without a hook the operations run without it.
    void setRptExecWin(QWidget* parent);
    void delRptExecWin();
    bool isRptExecWin() const { return rptWin != nullptr; }
    // Opens the window when it is not shown, then sets its title.
    void termperrpt(const QString& title, QWidget* parent);
    // Processes pending events once.
    void wait(int);
    // The text after key="..." up to the closing quote; empty when missing.
    static QString getValQ(const QString& text, const QString& key);

    // ---- Alcohol by the link's "Алкоголь" table ----
    // The link answers the alcohol questions ("ИспользоватьУТМ" is "1").
    bool isEgais() const { return useUtm == QStringLiteral("1"); }
    void ifAlkPiv(QByteArray* tov, bool* alk, bool* piv) const;
    bool ifAlk(QByteArray* tov) const;
    // Beer: by the EGAIS options' goods field when they name one, else by
    // attribute 24 "1"; asked whatever "ИспользоватьУТМ" says.
    bool ifPiv(QByteArray* tov) const;
    // Attribute 23 / the parameter text "code;22;23;27;24;" of a goods
    // code; empty when it is not alcohol.
    QString getAlkVol(const QString& code, QByteArray* tov) const;
    QString getAlkParm(const QString& code, QByteArray* tov) const;
    bool isPromoProtokol() const { return (dbgWord & 0x1000) != 0; }
    // The attributes read of one goods code.
    struct AlkAttrs
    {
        QString a22, a23, a24, a27;
    };
    // The four attributes of a code from the in-memory copy (the last
    // record of a code and attribute wins).
    AlkAttrs getAllAlkAttr(const QString& code) const;
    // The look-up that fills the cache: true when the code has attribute 24.
    bool getAlkPsk(const QString& code) const;
    // The value of the first record of the table with that code and
    // attribute; empty when none.
    QString getAlkAttr(const QString& code, const QString& attr) const;
    // Every goods code of the table has 22, 23, 24 and 27; the codes
    // lacking one are logged.
    bool testAllAlkAttr() const;
    // Reads the in-memory copy of "Алкоголь" again and forgets the cache.
    void reloadAlk();
    QString useUtm;                    // "ИспользоватьУТМ"
    // The link's shift report names, added when not yet in the list, and
    // the report of one of them for a shift: 4 for a name not its own.
    virtual void getSmenReports(QStringList *list);
    [[nodiscard]] virtual int execSmenReport(const QString &name, ParaZI shift, QObject *window);
    // The link's report names and the report of one of them: 4 for a name
    // not its own, -1 when it goes on and ends with snEndRpt.
    virtual void getReports(QStringList *list);
    [[nodiscard]] virtual int execReport(const QString &name, JrnCurCh *chek, QWidget *parent);
    // ---- The report menu of the link ----
    // The 40 menu names in menu order.
    static const QStringList& menuNames();
    bool tstReports(const QString& name) const { return menuNames().contains(name); }
    // The link has no periodic reports: the list stays, running one gives 4.
    void getPerReports(QStringList* list) const { Q_UNUSED(list); }
    [[nodiscard]] int execPerReport(const QString& name) { Q_UNUSED(name); return 4; }
    int tstRptFtp() const { return 0; }
    [[nodiscard]] int blkORpskAvtRpt() { return 0; }
    QString curRptName;          // the menu report running
    // Test reports of the report window: they run until cancelled, or 11 /
    // 21 progress steps of 11 waits; 0.
    [[nodiscard]] int rptTestDoOtm();
    [[nodiscard]] int rptTest10sec();
    [[nodiscard]] int rptTest20sec();
    [[nodiscard]] int rptTest(const QString& title, const QString& endText, int steps);
    // The pause of the link's waiting loops in ms; the program sleeps on a
    // waiting thread and lets window events run.
    std::function<void(int)> waitMs;
    // The server's listing of the login folder by the pattern of
    // "/dat/ftplistobr.txt": 0, 1 when it failed.
    [[nodiscard]] int testLIST();
    // ---- Inventory unload, manual unload and the stock rests window ----
    // The table window of the window floor over a work file (screens
    // "Выгрузка инвентаризации", "Ручная выгрузка") open now, if any.
    SelWinFlow::Win* selWin() const { return selFlow.win(); }
    // The search window over the stock rests, run modally: 1 when left by
    // its select key ("\Печать"), another code else, -1 when it could not be
    // built.
    using OstWinHook = std::function<int(BinTabDsr* layout, const QString& file, const QString& title,
                                         QWidget* parent)>;
    static OstWinHook setOstWinHook(OstWinHook hook);
    // The whole message list of the operation in progress.
    QString getMsgText() const { return msgText; }
    // Opens the manual-unload window over the shift journals: rcRptCont,
    // else 1 with the reason; the report ends through snEndRpt.
    [[nodiscard]] int ruchVigr();
    void slRuchVigr(const QString& key, int row);
    QString ruchSfFn;            // the manual unload's work file
    // Opens the inventory unload window over the inventory documents:
    // rcRptCont, else 1 with the reason.
    [[nodiscard]] int vigrInvent();
    [[nodiscard]] bool creInvSf();
    void slVigrInvent(const QString& key, int row);
    [[nodiscard]] int luPutInvent(const QString& src);
    [[nodiscard]] int ftpPutInvent();
    [[nodiscard]] bool creInvFiles(bool head);
    [[nodiscard]] bool putInventLoc(const QString& name, bool head);
    [[nodiscard]] bool putInventFtp();
    [[nodiscard]] bool creInvFlag();
    void setInvUnld(const QString& name);
    QString invSfFn;             // the inventory unload's work file
    QString invDir;              // the inventory documents' folder, with "/"
    BinTabDsr* invDsr = nullptr; // their layout
    QStringList invList;         // the documents chosen for sending
    QList<bool> invOk;           // converted, per chosen document
    // "Vrx: Получить остатки": the fetch (fetched runs when it ended, so the
    // caller's FTP lock is free before the window opens), the search window
    // and the print; 0, else 1 with the reason.
    [[nodiscard]] int getFtpOstatki(QWidget* parent, const std::function<void()>& fetched = {});
    // Prints the stock rests table on the main register: 0, else 1.
    [[nodiscard]] int printRptOst();
    int ostNom = 0;              // the register "товном" of the print
    // "ostatki.csv" of the load folder fetched into ostCsvFn: 0, else 1.
    [[nodiscard]] int ftpGetOstatki();
    // The fetched file turned into the stock rests table: a new file
    // renamed over it when the conversion ended, so a failure keeps the
    // previous table; 0, else 1.
    [[nodiscard]] int ostToBin();
    // The consignment-note and goods-receipt reports: 4 for a name not
    // theirs, 1 while the flow is not available.
    bool priemTtnOk = false, priemTovOk = false;
    [[nodiscard]] int priemTtnRpt(const QString& name);
    [[nodiscard]] int priemTovRpt(const QString& name);
    // ---- The receipt flows' request windows ----
    // What a request window does after a key: nothing, show the typed text
    // in its input line, confirm, cancel.
    enum ReqAct { ReqNone = 0, ReqShow, ReqOk, ReqCancel };
    // Key rules of the invoice-data window (over tnzeText) and of the
    // confirmation window; the window floor hands every key to them.
    [[nodiscard]] int kskTnze(const QString& pk);
    [[nodiscard]] int kskZapr(const QString& pk);
    QString tnzeText;            // typed in the invoice-data window
    // The two windows as the window floor shows them modally: the caption
    // and prompt lines (out the input line's text), resp. title and text;
    // 0 confirmed, 1 cancelled.
    using TnzeWinHook = std::function<int(const QString& kgt, const QString& nazv, QString* text)>;
    using ZaprWinHook = std::function<int(const QString& title, const QString& text)>;
    static TnzeWinHook setTnzeWinHook(TnzeWinHook hook);
    static ZaprWinHook setZaprWinHook(ZaprWinHook hook);
    // One value of a new invoice: 0 and the text, or 1 and an empty text
    // (also when no window is installed).
    [[nodiscard]] int priemTovNaklZaprosExec(const QString& caption, const QString& prompt, QString* text);
    // A yes/no question: 0 yes, 1 no.
    [[nodiscard]] int priemZaprosExec(const QString& title, const QString& text);
    // ---- The request windows' build (window floor) ----
    // The window floor's maker builds one of the two windows for a link
    // (the invoice-data window when tnze, else the confirmation window) and
    // fills the hook above; sized: width x height, else the whole screen.
    using ZaprosWinMaker = std::function<void(DusKorvex* link, bool tnze, bool sized, int width, int height)>;
    static ZaprosWinMaker setZaprosWinMaker(ZaprosWinMaker maker);
    void priemTovNaklZaprosInit(bool sized, int width, int height);
    void priemZaprosInit(bool sized, int width, int height);

    // Adapted goods records of all unit rows with that barcode, joined; the
    // goods record to adapt may be empty (then the directory's record of the
    // row's code, or the default goods record, is used).
    QByteArray findAllBarCode(const QByteArray& barcode, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs = nullptr) override;
    // The goods record of a barcode sold in a unit of the back office: the
    // last unit row with that barcode adapts the directory's record of the
    // row's code (found by the search mode). count gets the number of unit
    // rows, then of goods records; rest the stock remainder when stock is
    // kept. extra, when given, gets the "EDIZMTOV" journal record of the
    // unit. Empty when there is no such row or goods item.
    QByteArray findBarCode(const QByteArray& barcode, int* rest, int* count, int mode, QByteArray* extra) override;
    // The extra receipt lines of a journal record: the text of a "PDCPOS" or
    // "PDCCHK" record when it is not empty.
    QStringList dopText(const QByteArray& rec) const override;
    // The same for the unit rows of a goods code; tovRec is always adapted.
    QByteArray findAllTovCode(const QByteArray& code, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs = nullptr) override;
    // The "EDIZMTOV" journal record of the n-th unit row of the last
    // findAllBarCode / findAllTovCode: the goods record with the unit's
    // barcode, code, name and price, the quantity the unit's coefficient.
    // Empty when n is out of range.
    QByteArray creEdIzmTov(int n, const QByteArray& tovRec) const;

    // --- HTTP reserve copy of the shift journals -------------------------
    // The transaction lines of the text report for one block of journal
    // records, numbered from *trNum, which it advances; *dat gets the
    // receipt's date and time "yyMMddhhmmss". Empty when the block is not a
    // receipt the report lists.
    virtual QString putChekForHttp(const QByteArray& recs, QString* dat, int* trNum);

    // The outside mark-check service's check of a mark with the INN and the
    // department of the goods: true when the service is not set up or
    // accepts the mark; otherwise its error code and text.
    [[nodiscard]] virtual bool domCheckMarka(const QString& marka, const QByteArray& tov, int* code, QString* text);
    // The service's check and write-off of a mark: 0 done; without the
    // service 1 with the reason in getLastMsg.
    [[nodiscard]] virtual int domCheckMarkaIO(const QString& marka, const QString& inn, int otdel, int* code, QString* text);
    [[nodiscard]] virtual int domOutMarkaIO(const QString& marka, const QString& inn, int otdel);
    // ----------------------------------------------------------------------

    // --- What the back-office FTP worker uses of the link ----------------
    // Options of the exchange table "Доп. учётная система/Tellor Korvex/Обмен"
    // as the link holds them ('#' in the names already replaced).
    bool perRpt = true;          // "Периодические отчёты"
    bool perRptFtp = false;      // "Обмен по FTP при периодических отчётах как отдельный процесс"
    int ftpCheckSec = 60;        // "период проверки обмена по FTP(сек)"
    int loadIntervalSec = 0;     // "интервал автоматической загрузки справочников(сек)"
    int jrnIntervalSec = 0;      // "интервал автоматической выгрузки журналов(сек)"
    int xrptIntervalSec = 0;     // "интервал автоматической выгрузки X-отчёта(сек)"
    int srptIntervalSec = 0;     // "интервал автоматической выгрузки отчёта по продажам(сек)"
    int srptChekCount = 0;       // "количество невыгруженных чеков для выгрузки отчёта по продажам"
    int dezPeriodSec = 0;        // GetMeBack queue period, 0 when not periodic
    QString dirLoad;             // "папка загрузки"
    QString fnLoad = "spr.txt";  // "файл загрузки"
    QString fnLoadFlag = "sprfl.txt";
    QString fnLoadErr = "sprerr.txt";
    int loadAction = 0;          // "действия с файлом загрузки": "-" 0, "удалять" 1, '#'->'@' 2
    bool starLoad = false;       // "символ '*' в имени файла загрузки" = "дополнительные файлы загрузки"
    QString dirUnld;             // "папка выгрузки"
    QString fnUnld = "rep.txt";  // "файл выгрузки"
    int unldIfExists = 0;        // "не выгружать" 0, "выгрузить если обработан" 1
    bool checkByList = true;     // "Команда проверки наличия файла" is "list"
    int dbgWord = 0;             // "уровень сообщений": 0x1 general, 0x10 reports, 0x40 FTP
    int reportNo = 0;            // "номер отчёта"
    // The rest of "Обмен", as resetTab stores it.
    QString dirUnldFlag;         // "папка выгрузки по флагу"
    QString fnUnldFlag = "rep.txt";   // "файл выгрузки по флагу"
    QString flagUnld = "repfl.txt";   // "флаг выгрузки"
    QList<int> fltTov;           // "фильтр справочника товаров"
    int unldFlagEmpty = 0;       // "если флаг выгрузки пустой": 0, 1, 2
    bool alwaysErrFile = true;   // "всегда создавать файл ошибок"
    bool jrnBySmenClose = false; // "выгрузка журналов по закрытию смены"
    bool jrnByFlagAuto = false;  // "выгрузка журналов по флагу при автоматической выгрузке"
    QString loadType = "Лок", jrnType = "Лок", xrptType = "Лок", srptType = "Лок";
    int retrySec = 60;           // "интервал повторной автоматической операции(сек)"
    int ankDelDays = 32;         // "автомат. удаление анкет"
    // The three automatic operations ("Lds", "Udj", "Udx"): interval in
    // force and countdown.
    int cntLds = 0, cntUdj = 0, cntUdx = 0;
    bool starLoadAllowed = false; // "символ '*' ..." is "дополнительные файлы загрузки"
    QString obmFn;               // file of "Обмен", relative to the work folder
    QString loadErrFile;         // the load error file name the link uses
    QString localUnldDir;        // exchange folder + "папка выгрузки"
    QString localLoadFile;       // the link's local load file
    QString localUnldFile;       // the link's local unload file
    QString workDir;             // the link's working folder
    QStringList starLoadList, starFlagList, starErrList;

    bool getFlRabota() const { return flRabota; }
    void setFlRabota(bool on) { flRabota = on; }
    // Working files for an FTP load: the private temporary folder, the
    // local load file and the error file in that folder.
    [[nodiscard]] virtual bool setRabFilesForFtp(int mode);
    // Forms the directories from the local load file; errors go to
    // "tmp_err.txt" in the temporary folder.
    [[nodiscard]] virtual bool getSpravLoc();
    // One trimmed record line of the load.
    void dispatchLine(const QString& line, int lineNo);
    void unknownLine(const QString& line, int lineNo, bool dop);
    // The replacement steps after a valid load; headLen is the byte length
    // of the error file's heading.
    [[nodiscard]] bool applyLoad(qint64 headLen);
    // ---- Load sources: the exchange folder, a USB stick, the FTP server ----
    QString usbDir = QStringLiteral("/mnt/usb");   // where the stick is mounted
    // The paths of the load or unload being prepared.
    QString rabDir, rabFlagFile, rabErrFile;
    // A report of the link's menu has run since the start (the folder on a
    // stick may then be chosen), and the parent of its windows.
    bool flRptMenu = false;
    QWidget* rptParent = nullptr;
    // The folder choice of the window floor: start folder, parent, out ok.
    using FolderChoiceHook = std::function<QString(const QString& start, QWidget* parent, bool* ok)>;
    static FolderChoiceHook setFolderChoiceHook(FolderChoiceHook hook);
    // The paths of a source ("Лок", "USB", "FTP") for a load (mode 0) or an
    // unload folder (mode 2); false with the message when they are not there.
    [[nodiscard]] bool setRabFiles(const QString& src, int mode);
    // A load from the folder or the stick: 0 loaded, 1 not. The names of a
    // "*" load as the watch listed them off the window's thread (the load
    // folder's load files, flags and error files), else listed here.
    [[nodiscard]] int luGetSprav(const QString& src, const std::optional<QStringList>& listed = std::nullopt);
    // The folder's error file and the load-file action after a single load.
    [[nodiscard]] bool luLdFileExec();
    // The flag of a load removed after it; false with the message when it
    // stays.
    [[nodiscard]] bool loadFlagGone(const QString& flag);
    // The folder's error file of a load replaced by the loader's errors:
    // removed, and written anew when the loader wrote any.
    [[nodiscard]] bool putLoadErrFile(const QString &path);
    // A load over FTP: 0 loaded, 1 not, 10 no connection, 12 the load file
    // not deleted on the server.
    [[nodiscard]] int ftpGetSprav();
    // The load file fetched into local (the connection open): 0, 3 listing
    // or reading failed, 6 no flag, 9 the flag not deleted, 13 no file.
    [[nodiscard]] int load(const QString& local);
    [[nodiscard]] bool loadStar(const QString& local);
    // One file fetched from the server; true when it failed (err gets the
    // transport's code, 7 a missing file).
    [[nodiscard]] bool zagrFn(const QString& remote, const QString& local, bool del, bool reportMissing, int* err);
    [[nodiscard]] int test();
    // The stick's folder chosen by the operator when the unload folder ends
    // with "/*": 1 when none was chosen.
    [[nodiscard]] int viborPapki();
    // Writes a file for the back office whole: a new file of a unique name
    // beside it first, renamed over the target when complete.
    [[nodiscard]] static bool putWhole(const QString& target, const QByteArray& bytes);
    // The working folder rabDir, on foreign ground below base (the exchange
    // folder or the stick): refused (and said) when a part of it is a link or
    // lies on another file system; else shared with the back office's user.
    [[nodiscard]] bool foreignFolderOk(const QString& base);
    [[nodiscard]] int ftpLoadAction(const QString& loadName, const QString& errName, bool loaded);
    [[nodiscard]] bool mountUsb();
    void umountUsb();

    // ---- Journal unload to the folder, a USB stick or the FTP server ----
    QString fnUnldOne = QStringLiteral("rep#.txt");  // "файл выгрузки по одному"
    int starNomMode = 0;        // "номер(*) в имени файла выгрузки": 0, 1 first Z, 2 last Z
    QList<ParaZI> unldJrns;     // the journals of the run
    QList<bool> unldRez;        // written whole, per journal
    int starNom = 0;            // what stands for '*' in the run's names
    bool byFlag = false;        // the by-flag folder and file names
    QString unldFile, unldFlagFile, ftpUnldDir, ftpUnldName;
    QStringList ftpListing;     // the remote folder's names at the flag test
    ParaZI rcptRange;           // receipts from..to of a "c" request
    // The run's text: what the file held before (an untaken file), which it
    // must still hold when the run is written, and the new lines.
    QByteArray unldBase;
    QString unldText;
    int getStarNomCurZ() const;
    [[nodiscard]] bool setVigrRabDir(const QString& kind);
    void setVigrRabFiles(const QString& kind);
    // Reads a request: 0 refused, 1 journals listed, 2 a receipt range.
    [[nodiscard]] int flagToJrn(const QString& path);
    void clearUnldJrn();
    [[nodiscard]] bool creUnldJrnFile();
    [[nodiscard]] bool putSmenJrnLoc(const ParaZI& zi);
    // One journal's lines (or mark lines) added to the run's text whole;
    // false (nothing added) when it cannot be read or built.
    [[nodiscard]] bool putSmenJrnFrpt(const ParaZI& zi, const QString& jrnName, bool marks);
    [[nodiscard]] bool putChekJrnLoc(const ParaZI& range);
    // The run's text into the file whole; checkBase refuses when the file
    // changed since it was read.
    [[nodiscard]] bool commitUnld(const QString& file, bool checkBase);
    [[nodiscard]] bool creUnldFlag();
    [[nodiscard]] bool setJrnUnld(const ParaZI& zi);
    // Drops the unloaded markers of the listed journals.
    void dropJrnUnld();
    [[nodiscard]] int writeRun(const QString& kind, bool add);
    // anew: the markers of the listed journals are dropped once the unload
    // has its folder, so that they go again
    [[nodiscard]] int luPutSmenJrn(const QString& kind, bool onlyNew, bool anew = false);
    [[nodiscard]] int luAddSmenJrn(const QString& kind, const QString& file);
    [[nodiscard]] int luPutUnldSmenJrn(const QString& kind);
    [[nodiscard]] int luPutAllSmenJrn(const QString& kind);
    [[nodiscard]] int luPutFlagSmenJrn(const QString& kind);
    [[nodiscard]] int luPutSmenJrnSmen(const QString& kind);
    [[nodiscard]] int luPutUnldSmenJrnSmen(const QString& kind);
    [[nodiscard]] int putOne(const QString& name, bool marks);
    // The FTP run: non-zero when done.
    // anew: the markers of the listed journals are dropped once the server
    // is reached, so that they go again
    [[nodiscard]] int putSmenJrnFtp(bool anew = false);
    [[nodiscard]] int ftpPutSmenJrn(bool onlyNew, bool anew = false);
    [[nodiscard]] int ftpPutUnldSmenJrn();
    [[nodiscard]] int ftpPutAllSmenJrn();
    [[nodiscard]] int ftpPutFlagSmenJrn();
    [[nodiscard]] int ftpPutUnldSmenJrnSmen();
    [[nodiscard]] int ftpTestFlag();
    [[nodiscard]] int ftpTestFile();
    // A local file sent whole under the remote name: 0, or 3.
    [[nodiscard]] int unloadEnd(const QString& remote, const QString& local);
    QString xrptFile() const;
    [[nodiscard]] int luPutXrpt();
    [[nodiscard]] int vigrXrpt();
    [[nodiscard]] int delXrpt();
    // The sales report of the current shift; its file beside the X report's.
    [[nodiscard]] int luPutSrpt();
    QString srptFile;
    // Sends the named files of `folder` (the unload folder when empty) to the
    // server's unload folder; the folder is an argument so that another
    // operation run from the event loop during the upload never sees a
    // moved unload folder.
    [[nodiscard]] int vigrListFn(const QStringList& names, const QString& ext, const QString& markExt,
                   const QString& folder = QString());
    // The local unload folder, where the discount system leaves its
    // questionnaires and bonus files for the back office (DusKorvexSkd.cpp).
    QString getRabSmenDir() const;
    // The FTP exchange slot: 0 taken, 1 busy (the caller's message).
    [[nodiscard]] int begDkvFtp(const QString& name, const QString& caller);
    // The accumulated bonus of a card from the server's "bonus.csv": 0 found,
    // 1 not found or the fetch failed (sum 0), 2 the FTP slot is busy.
    [[nodiscard]] int getBknDopNak(const QString& card, int* sum, QWidget* parent);
    // Fetches "bonus.csv" into its local copy; true when the fetch failed.
    [[nodiscard]] bool ftpGetBknDop();
    // The card's sum from the local copy; false when absent or no number.
    [[nodiscard]] bool bknDopToNak(const QString& card, int* sum);
    bool getFlFtp() const;
    [[nodiscard]] bool setFlFtp(bool on);
    // Ends the connection: false (in the last message) when the server
    // refused the close.
    [[nodiscard]] bool ftpClose();

    // ---- The directory load file ----
    // The "$$$" command flags of the load in progress.
    struct LoadCmd
    {
        bool clr = false, add = false, rpl = true, del = false;
        bool noTov = false, usr = false, fixS = false, autS = false, vShk = false, disC = false;
        bool accS = false, bonS = false, prod = false, altSkd = false, actSkd = false, promoSkd = false;
        bool exec = false, reExec = false;
    };
    LoadCmd cmd;
    QString progName;            // the program "$$$EXEC"/"$$$REEXEC" asked for
    // Reads the commands of one line into cmd.
    void servCmd(const QString& line);
    // Keeps a program name when it is not empty.
    void servProgName(const QString& name);
    // The run or restart request of the last load ("$$$EXEC", "$$$REEXEC"),
    // pending until testReboot emits it: snExec for a run with a program
    // name, snReExec for a restart.
    bool runReq = false, restartReq = false;
    void testReboot();
    // The run or restart request of a load that failed is dropped, with its
    // message among the load's: the till neither restarts into the same
    // failing load nor runs what the load asked for. True when one was
    // pending; rebootDropped then stays set for the watcher to tell.
    bool dropReboot();
    bool rebootDropped = false;
    // The last failure the watcher told the operator, not told again while
    // the same load fails the same way.
    QString rebootDropTold;
    // The kinds of the load file's record lines.
    enum LineKind {
        lkDopSkd, lkAttr, lkZpa, lkCmd, lkTovGrp, lkUpk, lkKas, lkVes, lkPdc, lkPrhKgt, lkDostTov,
        lkRekvOfd, lkSkd, lkParam, lkUnknownDop, lkUnknown
    };
    // The kind of a trimmed, non-empty record line.
    LineKind lineKind(const QString& line) const;
    // The service characters that tell record lines apart.
    QString servChars() const;
    QString servSet;
    QString dostPrefix = QStringLiteral(">$");   // "префикс цен товаров для доставки"
    bool hasKasTab = true;       // the link has its cashier table: ">&" lines are requisites
    // Opens a work file empty; false with the message when it cannot.
    [[nodiscard]] bool creSpravFile(QFile* file, const QString& kind);
    // Appends text and CR LF to the load's error file.
    void copyMsgToErrFile(const QString& text);
    // Appends a title and then every line of a file that is not empty (the
    // file read in its code page: 1 Windows-1251, 3 UTF-8 as the
    // directories write their reports).
    void copyToErrFile(const QString& fileName, const QString& title, int codePage = 1);
    // The error file of the last load.
    QString errFilePath() const { return workDir + QStringLiteral("/tmp_err.txt"); }
    // The clock of the error file's heading (a test may put its own here).
    static QDateTime (*loadClock)();
    // ---- Record converters of the load file ----
    // The work file of a directory id ("tvr", "grp", "upk", "kas", "ves",
    // "pdc", "fix", "nak", "skhem", "avt", "dop", "pdrk", "dkn", "bkn", "bon",
    // "proc", "attr", "zpa", "prhkgt", "dosttov", "rekvofd").
    QString workPath(const QString& id) const { return workDir + QStringLiteral("/tmp_") + id + QStringLiteral(".txt"); }
    // Opens the work file of an id empty for the load; false with the
    // message when it cannot.
    [[nodiscard]] bool creSpravFileStream(const QString& id, const QString& kind);
    // Appends a line and CR LF to the open work file of an id.
    void workLine(const QString& id, const QString& line);
    bool workOpen(const QString& id) const { return workTs.contains(id); }
    // Closes the work files; false (with the message) when one of them was
    // not written whole.
    [[nodiscard]] bool closeWorkFiles();
    // Appends an error text (with its own line ends) to the load's error file.
    void errOut(const QString& text);
    // One record line of each kind; n its line number in the load file.
    void tovGrpToTs(const QString& line, int n);
    void tovGrpBytes(const QByteArray& line, int n);
    QByteArray tvrLine;          // the goods work line being made
    void upkToTs(const QString& line, int n);
    void kasToTs(const QString& line, int n);
    void pdcToTs(const QString& line, int n);
    void skdToTs(const QString& line, int n);
    void skhemToTs(const QString& line, int n);
    void avtToTs(const QString& line, int n);
    void pdrkToTs(const QString& line, int n);
    void fixToTs(const QString& line, int n);
    void dopToTs(const QString& line, int n);
    void dknToTs(const QString& line, int n);
    void nakToTs(const QString& line, int n);
    void bonToTs(const QString& line, int n);
    void procToTs(const QString& line, int n);
    void dopSkdToTs(const QString& line, int n);
    // 1 when the option is known and stored, else 0.
    [[nodiscard]] int toParam(const QString& line, int n);
    // The weight-barcode work line; empty and ok false on any error.
    QString vesToStr(const QString& line, int n, bool* ok);
    QString vesError(const QString& line, int n, bool* ok, const QList<bool>& good, const QStringList& f);
    void attrToTs(const QString& line, int n);
    void zpaToTs(const QString& rec, int n);
    QString testLineDostTov(const QString& rec) const;
    void skdFldErr(int fld, const QStringList& names, const QString& line, int n, const QString& text);
    void attrErr(const QString& line, int n, const QString& reason);
    void zpaErr(const QString& line, int n, const QString& reason);
    // Work file to binary table file: 1 on success.
    [[nodiscard]] int redukcPdc(const QString& src, const QString& dst, const QString& err);
    [[nodiscard]] int redukcDostTov(const QString& src, const QString& dst, const QString& err);
    [[nodiscard]] int redukcPrhKgt(const QString& src, const QString& dst, const QString& err);
    // The automatic procedures "Lds", "Udj", "Udx" ("Uds" has a type only).
    QString getTipAvtProc(const QString& id) const;
    QString getTipAvt(const QString& id) const;
    void initIdTCD(const QString& id);
    void fromIdTCD(const QString& id);
    void toIdTCD(const QString& id, bool keep);
    int curInterval = 0, curCount = 0;       // the pair the watchers work on
    int ivlLds = 0, ivlUdj = 0, ivlUdx = 0;  // intervals in force
    // The back office's column names of the discount directories.
    QStringList skhemNames, avtNames, fixNames, dopNames, pdrkNames, dknNames;
    // Record counts of the load in progress.
    int cntTov = 0, cntGrp = 0, cntUpk = 0, cntAttr = 0, cntZpa = 0, cntPdc = 0, cntPrhKgt = 0,
        cntDostTov = 0, cntRekvOfd = 0;
    // Packaging lines of the load, those the loader dropped included: a load
    // that had some and left the work file empty clears no units.
    int upkLines = 0;
    // Goods and group lines the loader dropped: a load all of whose goods
    // and group lines it dropped clears neither.
    int tovGrpBad = 0;
    // The goods and groups of a clear are kept: every such line was dropped.
    [[nodiscard]] bool tovGrpAllBad(const QString& what);
    bool vesErrLogged = false;   // the heading of weight-code errors is in the log
    bool paramChanged = false;   // an option line of the load was stored
    // The discount system takes the extra directories.
    bool altSkdOn = false, actSkdOn = false, promoSkdOn = false;
    void addAltSkd();
    void addActSkd();
    void addPromoSkd();
    QString optFn;               // "Опции" of the link
    BinTabDsr* optDsr = nullptr;

    // ---- Directory replacement ----
    [[nodiscard]] bool setSpravTov();
    [[nodiscard]] int setSpravGrp();
    [[nodiscard]] int setSpravPdc();
    [[nodiscard]] int setSpravKas();
    [[nodiscard]] int setSpravRekvOfd();
    [[nodiscard]] bool setSpravWgtBar();
    [[nodiscard]] int setSpravUpk();
    [[nodiscard]] int setSpravSkd(const QString& id, const QString& title, BinTabDsr* layout, const QString& tabFn, bool whole);
    // The alcohol attributes and sale bans of a load: 1 on success.
    [[nodiscard]] int setSpravAttr();
    [[nodiscard]] int setSpravZpa();
    [[nodiscard]] int setSpravPrhKgt();
    [[nodiscard]] int setSpravDostTov();
    QString sortSpravPdc(const QString& file, bool* ok);
    QString sortSpravUpk(const QString& file, bool* ok);
    QString sortSpravZpa(const QString& file, bool* ok);
    QString sortSpravSkd(const QString& id, const QString& title, BinTabDsr* layout, const QString& tabFn, bool* ok);
    [[nodiscard]] bool clrSpravPdc();
    [[nodiscard]] bool clrSpravUpk();
    // One discount directory: its id, title, layout and table file.
    struct SkdDir
    {
        QString id, title, table;
        BinTabDsr* dsr = nullptr;
        QString fn;
    };
    QList<SkdDir> skdDirs;       // in the order the load applies them
    SkdDir* skdDir(const QString& id);
    QString skdOptFn, skdBonOptFn;
    BinTabDsr* skdOptDsr = nullptr;
    BinTabDsr* skdBonOptDsr = nullptr;
    // The other tables of the link: layouts and files.
    BinTabDsr *pdcDsr = nullptr, *alkDsr = nullptr, *zpaDsr = nullptr, *kasLinkDsr = nullptr,
              *ostDsr = nullptr, *dostOptDsr = nullptr, *dostTovDsr = nullptr,
              *prhKgtDsr = nullptr, *obmDsr = nullptr;
    QString pdcFn, alkFn, zpaFn, dostOptFn, dostTovFn, prhKgtFn;
    // Where the tables lie (the program's work folder).
    QString srabDir() const;
    // The full path of a table file.
    QString tabPath(const QString& fn) const;
    // Writes a table whole (the old content kept as backup first); false
    // leaves the table as it was.
    [[nodiscard]] bool putTable(const QString& fn, const QByteArray& recs, const QString& backup);
    // Records of a layout from a work file; bad lines reported into err.
    // False when a line failed or the operator cancelled. A file that does
    // not open ("Не открыт файл <kind>: <path>") or fails to read midway
    // gives no records and its reason in readErr (else emptied): the lines
    // read are a part of the directory, none read is no directory at all.
    [[nodiscard]] bool txtToRecs(const QString& src, BinTabDsr* dsr, TextStream* err, QByteArray* recs, const QString& title,
                   qint64 total, bool withType, const QString& kind, QString* readErr);
    // True, with the message in the load's error file, when the operator
    // has cancelled the load: a directory replaced whole takes its records
    // only from a work file read to its end, so the old one stays.
    [[nodiscard]] bool wholeCancelled(const QString& title);
    // After a directory's conversion: the work and error files go when it
    // converted, else the error file goes into the log and the load's error
    // file; true when the binary file has something to apply.
    [[nodiscard]] bool convDone(bool conv, const QString& txt, const QString& bin, const QString& err, const QString& what);
    // A directory's error file into the log and the load's error file.
    void errFileToLoad(const QString& errFile, const QString& title);
    // Merges sorted records into a table by the keys and writes it whole:
    // 0 done, 1 the merge failed (err), 2 the table was not written.
    [[nodiscard]] int mergeTable(const QString& fn, BinTabDsr* dsr, QByteArray recs, const QList<BinFldDsr*>& keys, int mode,
                   const QString& newFile, const QString& backup, QString* err);
    QList<BinFldDsr*> upkKeys() const;
    QByteArray alkRecs;          // the whole "Алкоголь" table
    // The goods last looked up: its code, attributes, kind and text.
    struct AlkCache
    {
        QString code;
        AlkAttrs attrs;
        int kind = 0;
        QString parm;
    };
    mutable AlkCache alkCache;
public slots:
    // The operator's cancel: the running operation stops at its next step.
    void slOtmena();
    void slFtpState(QString text);
    void slBknDopNak(QString text);
    void slMdmState(QString text);
    void slSortMerge(QString text);
    void slRedukcTov(int n);
public:

    // Complete numbered sets (load, flag and error name) among the names,
    // in time linear in them (sorted by name, as a listing gives them, they
    // are not sorted again).
    [[nodiscard]] virtual int getStarList(const QStringList& names);
    // Whether a flag of a "*" load is among the names.
    bool hasStarFlag(const QStringList& names) const;
    // Working folder and a new empty local unload file for an FTP unload.
    [[nodiscard]] virtual bool setVigrRabDirFtp(const QString& localFile);
    [[nodiscard]] virtual bool setVigrRabFilesFtp();
    // True when the file's first line begins with '@' (taken by the back office).
    [[nodiscard]] virtual bool testUnldFile(const QString& path);
    virtual int getStarNom(const QList<ParaZI>& list) const;
    // The bonus service's queue (DusKorvexDez.cpp): its length, and its
    // sending through the discount system (0 when sent; the time of that
    // send is kept).
    [[nodiscard]] int getDezCount();
    [[nodiscard]] virtual int testChangeDirDez();
    QDateTime dezLastSend;
    // A bonus-options file written with the shorter layout of before (its
    // one row cut short) gets the fields added since at their defaults.
    void upgradeBonOptFile();
    // The link keeps its own bonus cards ("Локальные карты" is "+").
    [[nodiscard]] bool isBon();
    // ----------------------------------------------------------------------
    // ---- Deliveries, as the open receipt reads them ----
    // The last delivery number of the current shift (0 after the shift opens).
    int getDostSmenLast() const override { return dostSmenLast; }
    // The desk opened a shift: delivery numbers start again.
    virtual void smenOtkr(ParaZI shift);
    // The quantity (thousandths) may be sold for the goods: any whole
    // number, a fraction only for fractional goods while
    // "Контроль продажи дробного количества" is on.
    [[nodiscard]] virtual bool testDrobnKol(qint64 kol, QByteArray* tov);
    // Network operations are banned: the retry interval goes to sec.
    bool ifNetZapret(int* sec, const QString& oper) const;
    void putDostSmenLast(int n) override { dostSmenLast = n; }
    // The delivery line of the receipt table, %1 the delivery number (the
    // option "текст на экране кассира для доставки").
    QString dostLineFormat;
    // The receipt's delivery text (the option "текст в чеке для доставки").
    QString dostChekText;
    // dostChekText for the receipt, else dostLineFormat.
    QString dostText(bool forChek) const override { return forChek ? dostChekText : dostLineFormat; }
    int dostSmenLast = 0;
    // "выплата на сумму чека доставки": a delivery receipt moves its amount
    // out of (or, returned, into) the drawer.
    bool dostVipl = false;
    // Name filters of the link's own files deleted together with old journals.
    QStringList fileListForUdal() const override { return udalFilters; }
    QStringList udalFilters;
    // The delivery price of goods by barcode or code in "Доставка:товары"
    // (DusKorvexDost.cpp): 0 and the price when found, 1 when not.
    [[nodiscard]] int findDostTov(const QString& text, int* price);
    // The delivery storno of the open receipt: the discount system's
    // "Сторно доставки".
    virtual void stornoDost(JrnCurCh* chek);
    // Empties the file of "Доставка:товары"; false when it cannot be opened.
    [[nodiscard]] bool clrSpravDostTov();
    // ---- Sellers ("Продавцы") ----
    // The seller of the position just entered / of the receipt before it
    // closes, as the options "ОбязательныйВыборПродавца" and
    // "ВыбиратьПродавца" ask; false with the reason in getLastMsg.
    [[nodiscard]] virtual bool dopPos(JrnCurCh* chek, QWidget* parent);
    [[nodiscard]] virtual bool dopChek(JrnCurCh* chek, QWidget* parent);
    // Asks for the seller ("СпособВыбораПродавца": 0 the list, 1 the code)
    // and writes its record; the row chosen or -1.
    [[nodiscard]] int pdcVibor(JrnCurCh* chek, const QString& oper);
    // The "PDCPOS"/"PDCCHK" record of a row of "Продавцы"; nothing for -1.
    // The seller's record in the receipt; false when the receipt refused it.
    [[nodiscard]] bool pdcToJrn(JrnCurCh* chek, int row, const QString& oper);
    // The receipt already names its seller ("PDCCHK").
    bool testPdc(JrnCurCh* chek) const;
    int pdcCount() const;
    // The window services of the seller choice, installed by the window
    // floor: a list (title, items, current row, parent; the row chosen or
    // -1) and the desk's code prompt (caption, out typed text; true when
    // confirmed). Without them nothing is chosen.
    using ListChoiceHook = std::function<int(const QString& title, const QStringList& items, int row, QWidget* parent)>;
    static ListChoiceHook setListChoiceHook(ListChoiceHook hook);
    using CodePromptHook = std::function<bool(const QString& caption, QByteArray* typed)>;
    static CodePromptHook setCodePromptHook(CodePromptHook hook);
    QWidget* pdcParent = nullptr;   // the parent of the last dopPos / dopChek
    // One section of the link's print template for a table record on the
    // main register: 0, or the register's first error.
    [[nodiscard]] int printLines(const QByteArray& rec, int n);
    // A key for the entry line of the document windows, added to the line's
    // text in buf: a named key (code -1) "PERIOD", "00" or a digit, else a
    // character code 32..255; false when it is not taken.
    bool addChar(const QString& name, int kod, QByteArray* buf) const;
    // ---- end of deliveries ----
    BinTabDsr* edIzmDsr = nullptr;  // layout of "Единицы измерения"
    QString edIzmFn;                // its file, relative to the work folder

    // ---- Kegs connected to taps ("Кеги пива") and the alcohol sale times ----
    // One connected keg: goods code, mark, remainder and volume (quantity
    // scale, litres), expiry date ("dd.MM.yy"), the text of tag 1265 (its
    // "Time=" the connection) and the code and text of the mark check at
    // connection (0 accepted).
    struct Kegpiv {
        QString kod;
        QString marka;
        int ost = 0;
        int vol = 0;
        QString srok;
        QString teg1265;
        int errCode = 0;
        QString errText;
    };
    QList<Kegpiv> kegpiv;
    // The keg directory file "Кеги пива" (DusKorvexKeg.cpp): once bound, the
    // list above is read from it before each use and written back whole
    // after each change; a link without the file keeps the list alone.
    [[nodiscard]] bool initKegpiv();
    void kegpivLoad();
    [[nodiscard]] bool kegpivSave();
    BinTabDsr* kegDsr = nullptr;
    QString kegFn;
    // The goods name of a keg row's goods code (empty when unknown).
    virtual QString getNameKegpiv(int row);
    // The coefficient of the unit of measure of a barcode (a keg's volume),
    // -1 when there is none (the reason in getLastMsg); the units found are
    // kept for creEdIzmTov.
    [[nodiscard]] virtual int findEdIzmKoeffBar(const QByteArray& barcode);
    [[nodiscard]] int findEdIzmKoeffTov(const QByteArray& code);
    // The single unit row of a goods barcode or code (ok false, with the
    // reason in getLastMsg, for a bad key, none or more than one); its
    // coefficient, -1 when there is not exactly one.
    QByteArray findEdIzm(const QByteArray& key, bool* ok, bool byBarcode);
    [[nodiscard]] int findEdIzmKoeff(const QByteArray& key, bool byBarcode);
    // The coefficient of a row of the last look-up; 0 out of range.
    int getLastKoeff(int n) const;
    // The first connected keg of a goods code: its mark as 8-bit text (empty
    // when none), its row and the number of kegs of that code.
    virtual QByteArray findKegpiv(const QByteArray& code, int* row, int* count, QString* marka);
    // The next keg of the code after *row, the same way.
    virtual QByteArray findNextKegpiv(const QByteArray& code, int* row, int* count, QString* marka);
    // Row of the keg with that mark, -1 none.
    [[nodiscard]] virtual int findKegpivMarka(const QString& marka);
    [[nodiscard]] virtual int getOstKegpiv(int row);
    [[nodiscard]] virtual int getVolKegpiv(int row);
    // Stores a keg's remainder; 0 on success.
    [[nodiscard]] virtual int setOstKegpiv(int row, int ost);
    virtual QString getMarkaKegpiv(int row);
    virtual QString getTeg1265Kegpiv(int row);
    virtual QString getSrokKegpiv(int row);
    virtual QString getAddKegpiv(int row);
    [[nodiscard]] virtual int getErrCodeKegpiv(int row);
    QString getErrTextKegpiv(int row);
    // The connection time in a tag 1265 text: the ten digits after "Time="
    // as Unix seconds, "dd.MM.yy hh:mm" local; empty without "Time=".
    static QString addTimeOf(const QString& teg1265);
    // The receipt's kind 40 (connection) or 41 and the keg operation record
    // ("KEGOPRADD"/"KEGOPRDEL") appended when not empty. These record
    // makers answer false, with the receipt's refusal in the last message,
    // when a record was not placed.
    [[nodiscard]] bool kegpivToJrn(JrnCurCh* chek, bool connect, QByteArray kegRec);
    // The organisation's INN and KPP ("REKVORG").
    [[nodiscard]] bool rekvorgToJrn(JrnCurCh* chek);
    // One record placed in the receipt; false with the message when refused.
    [[nodiscard]] bool kegPut(JrnCurCh* chek, const QByteArray& rec, bool goodsRules);
    // The keg connection document of the receipt's keg records (JSON).
    QString docPodklKeg(JrnCurCh* chek);
    // The notification by the mode of the marking settings; notify false
    // (a disconnection) sends nothing and answers 1 "Уведомление
    // отсутствует".
    TypeKtnRez podklKegMarkaProc(JrnCurCh* chek, bool notify);
    // The notification step and its "KEGADDDOC" record; nothing for goods
    // whose "КПЧЗ" is 0.
    [[nodiscard]] bool podklKegMarka(JrnCurCh* chek, QByteArray tov, bool notify);
    // The mark records of a keg: "TOVKTN", or "TOVKTNINV" and "DOPKTNERR"
    // after a failed permit check; then "TOVKTN1265".
    [[nodiscard]] bool kegMarksToJrn(JrnCurCh* chek, int errCode, const QString& errText, const QString& marka,
                                     const QString& teg1265);
    // The keg-opening report of the mark-check service: 0 without it; the
    // service's code and text in the out values.
    [[nodiscard]] int domKgopenMarka(JrnCurCh* chek, int* code, QString* text);
    // The keg dialog, reached through the window floor's hook: whether it
    // was built, its result (code, text), the keg operation record, the goods
    // line, the permit check (code, text), the mark and the tag 1265 text.
    struct KegDlgRez {
        bool built = false;
        int code = 0;
        QString text;
        bool kegOk = false;
        QByteArray kegRec, tovRec;
        int errCode = 0;
        QString errText, marka, tag1265;
    };
    using KegDialogHook = std::function<KegDlgRez(bool connect, bool trace, QWidget* parent)>;
    static KegDialogHook setKegDialogHook(KegDialogHook hook);
    // "Vrx: Подключение кеги" / "Vrx: Отключение кеги" from the cashier's
    // mode: the keg dialog, then the kind-40 or kind-41 receipt; 0 done,
    // else the code with the reason in getLastMsg.
    [[nodiscard]] int addKegpiv(JrnCurCh* chek, QWidget* parent);
    [[nodiscard]] int delKegpiv(JrnCurCh* chek, QWidget* parent);
    [[nodiscard]] int domKgopenMarkaIO(JrnCurCh* chek, int* code, QString* text);
    // Disconnects the first emptied keg whose goods have another keg
    // connected: its kind-41 receipt and its row removed; 1 done, 0 none
    // (also when its receipt could not be made or the directory not written:
    // the keg stays, logged).
    [[nodiscard]] virtual int delKegOst0(JrnCurCh* chek);
    // The rules of "Запрет продажи алкоголя" for that goods at the start of
    // the receipt: 2 when the table has no rows, 1 when a rule bans the
    // sale, else 0. The goods' own kind code (attribute 22) is tested.
    [[nodiscard]] virtual int testAlkVremProd(QByteArray* tov);
    // The start of the current receipt, installed by the start-up; the
    // current date and time when none is installed or none is set.
    static std::function<QDateTime()> begChekClock;
    // Attribute 22 (the alcohol kind code) of the goods in "Алкоголь"; 0
    // without one or when it is not a number.
    int alkKindOf(QByteArray* tov) const;
    // One row of "Запрет продажи алкоголя": true when it bans the sale of
    // alcohol of that kind code in a receipt begun at that date and time.
    bool testAlkVremProd1(QByteArray row, int kind, const QDate& date, const QTime& time) const;
    // The link has added a promotions discount.
    bool flActSkd = false;

    // ---- The mark-check service's options, texts and files ----
    // Without the service: 0, an empty text or list.
    int getDomOptKtnErr() const;
    QString getDomTextKtnErr(int rc) const;
    QString getDomLastErrMsg() const;
    QStringList getDomInvErr() const;
    // The service's write-off of a sold mark, for goods whose marking sign
    // names "ПЧЗ"; 0 without the service or for other goods.
    [[nodiscard]] int domOutMarka(const QString& marka, const QByteArray& tov);
    // Sends the service's mark unload files of the data folder over FTP
    // (markers ".jsoo"/".txo"); 0.
    [[nodiscard]] int vigrDom();
    // Fetches the service's marks directory from the load folder (deleted
    // there once fetched), loads it and sends its error file back; 0 when
    // the server has none.
    [[nodiscard]] int ftpGetDomMrkSprav();
    // The questionnaires "anketa*.txt" of the unload folder not yet sent
    // (no ".txo" marker) over FTP; 0 when none. The second sends them all.
    [[nodiscard]] int vigrAnketa();
    [[nodiscard]] int vigrAnketaVse();
    // The bonus receipt and shift files ("*.bon", "*.bnn") of the unload
    // folder over FTP, each deleted once sent; 0 when bonuses are off or
    // there is none.
    [[nodiscard]] int vigrBonus();

    // ---- Goods receipt by invoice (DusKorvexPriemTov*.cpp) ----
    // Start-up of the flow: its tables, options and exchange folder; true
    // when it failed (the flow then stays unavailable).
    [[nodiscard]] bool priemTovRptInit();
    // The invoice window: 0, 1 when it did not open.
    [[nodiscard]] int priemTovPriem();
    // Rebuilds the invoice list from the goods files of the exchange
    // folder; 0, else 1 with the file that could not be written.
    [[nodiscard]] int priemTovCreNakl();
    // The first list row of that counterparty code and number, or -1.
    [[nodiscard]] int priemTovFindNakl(const QString& kod, const QString& nom);
    // The first counterparty whose barcode or code is the key: 0 and its
    // row, else 1 with "Нет такого контрагента: %1".
    [[nodiscard]] int priemTovKgtFind(const QString& key, int* row);
    void priemTovNaklProc(const QString& pk, int row);
    // The goods window of an invoice row: 0, else 1.
    [[nodiscard]] int priemTovPriemTov(int row);
    void priemTovTovProc(const QString& pk, int row);
    // The first goods line whose code or barcode is the key, or -1.
    [[nodiscard]] int priemTovTovFindTovTov(const QString& key);
    // The goods record of a key appended to rec: false when found.
    [[nodiscard]] bool priemTovTovFindSprTov(const QString& key, QByteArray* rec);
    // A goods line added for the record / for a key not in the goods
    // directory: 0, else 1 with the reason in the last message.
    [[nodiscard]] int priemTovTovDobav(const QByteArray& tovRec);
    [[nodiscard]] int priemTovTovDobavUndef(const QString& key);
    [[nodiscard]] int priemTovTovAdd(const QList<QPair<QString, QString>>& fields);
    // The confirmation window: 0 when the operator answers yes.
    [[nodiscard]] int priemAddTovTov(const QString& text);
    // Sets the names of an invoice row's files; the goods file name.
    QString priemTovTovFileName(int row);
    // The invoice row's goods file bound and created when missing / deleted:
    // 0, else 1 with the reason.
    [[nodiscard]] int priemTovCreTov(int row);
    [[nodiscard]] int priemTovDelTov(int row);
    // A new number for an invoice row: its goods file takes the new name
    // with it (kept for another row that still names the old one). 0, else
    // 1 with the reason (a goods file of the new number already there, a
    // file not written), the row and its goods as they were.
    [[nodiscard]] int priemTovRenum(int row, const QString& nom);
    [[nodiscard]] bool clrSpravPrhKgt();
    // Writes fields of one row of a work table, then reads the table again:
    // false at the first field not written (the reason in the last message).
    [[nodiscard]] bool prhSetRow(const QString& file, int row, const QList<QPair<QString, QString>>& fields);
    // A work table read again after a change: false (with the message) when
    // it is not bound any more.
    [[nodiscard]] bool prhReread(const QString& file);
    // A counterparty code or invoice number usable inside a file name.
    [[nodiscard]] static bool prhNameOk(const QString& part, bool isKod);
    // A key typed into the window's input line (addChar): false when it is
    // not a typing key.
    [[nodiscard]] bool prhTypeKey(class DusKorvexTabWin* w, const QString& pk);
    // The keys the invoice and goods windows handle alike: "ROW" (the row
    // becomes *curRow), a typing key, "OTMVVOD". False for any other key.
    [[nodiscard]] bool prhLineKey(class DusKorvexTabWin* w, const QString& pk, int row, int* curRow);
    // The trimmed text of the input line, which is emptied.
    static QString prhTakeInput(class DusKorvexTabWin* w);
    // A key of one of the two windows, dropped while the previous key of
    // that window is still being handled (*busy).
    void prhGuarded(bool* busy, void (DusKorvex::*proc)(const QString&, int), const QString& pk, int row);
    // The invoice unload: written as the ".prh" text file, sent over FTP
    // with "тип выгрузки" "FTP", else left in the exchange folder.
    void priemTovNaklVigruz();
    [[nodiscard]] int priemTovNaklUnld();
    [[nodiscard]] int priemTovFormUnldFile();
    // The unload file's bytes of invoice row `row` with the goods of prhTovFn.
    QByteArray priemTovUnldBytes(int row);
    [[nodiscard]] int ftpPriemTovUnld();
    [[nodiscard]] int ftpPriemTovUnldProc();
    BinTabDsr *prhNaklDsr = nullptr, *prhTovDsr = nullptr;
    QString prhDir, prhNaklFn;               // exchange folder, invoice list
    QString prhTovName, prhTovFn, prhUnldName, prhUnldFn, prhProFn, prhCaption;
    // The options of "…ПриёмТовара/Параметры".
    QString prhXchName, prhLoadType, prhUnldType, prhDateFmt = QStringLiteral("dd.MM.yy"), prhZaprWH, prhGoTov;
    int prhKeepDays = 5;
    int prhNaklRow = 0, prhTovRow = 0;
    class DusKorvexTabWin *prhNaklWin = nullptr, *prhTovWin = nullptr, *prhInput = nullptr;
    bool prhVigruzReq = false, prhNaklBusy = false, prhTovBusy = false;
public slots:
    void slPriemTovNakl(QString pk, int row);
    void slPriemTovTov(QString pk, int row);
public:
    // ---- end of the goods receipt by invoice ----

    // ---- Folder watchers ----
    // The once-a-second step of the start-up's clock: the folder and FTP
    // jobs of "Lds", "Udj", "Udx" when due, then the bonus queue.
    void testChangeDir();
    void testDirChangeLoc();
    void testDirChangeFtp();
    void slTestDirChangeLoc(const QString& tag);
    void slTestDirChangeFtp(const QString& tag, bool forced);
    void testDirChangeLocId(const QString& tag);
    void testDirChangeFtpId(const QString& tag);
    void testDirChangeLocLds();
    void testDirChangeLocUdj();
    void testDirChangeLocUdx();
    void testDirChangeLocUds();
    void testDirChangeFtpLds();
    void testDirChangeFtpUdj();
    void testDirChangeFtpUdx(bool del);
    // Catch-up: a folder job at once when its interval passed since its
    // last run.
    void testLastLocLds();
    void testLastLocUdj();
    void testLastLocUdx();
    void testLastDirChangeLoc(const QString& tag);
    void slLastDirChangeLoc(const QString& tag);
    void testLastChangeDir(const QString& tag);
    // The bonus queue's timer step: it has the queue sent every
    // "GetMeBack:период отправки очереди транзакций(сек)" (the retry
    // interval after a failed sending); getDezCount gives its length.
    void slTestDirChangeDez();
    // The clock of the jobs' last runs (a test may put its own here).
    static std::function<QDateTime()> watchClock;
    QDateTime watchNow() const;
    QDateTime lastLds, lastUdj, lastUdx, lastUds;
    bool busyLoc = false, busyFtp = false;
    // The FTP slot as the link's operations take it: inside a watcher job
    // the slot the watcher holds is theirs.
    [[nodiscard]] bool ftpSlotBeg(const QString& name);
    void ftpSlotEnd(const QString& name);
    QString ftpWatchOwner;
    // Size, modification time and digest of a load file ("size;ms;sha256"):
    // a small file's digest is made at once, a larger one's (up to the bound
    // of a load) on a thread of the pool, Pending until a later pass finds it
    // done; Refused for a file that cannot be read within the bound.
    enum class SigState { Ready, Pending, Refused };
    SigState loadSignature(const QString& path, QString* sig);
    struct LoadSigJob;
    std::shared_ptr<LoadSigJob> sigJob;
    // The load folder listed for a load or flag file of a "*" name, off the
    // window's thread (common/ForeignListing.h); the load it finds due takes
    // that listing.
    std::shared_ptr<ForeignListing> ldsListing;

    // ---- Receipt hooks of the desk ----
    // A receipt began / a receipt was closed: both go on to the outside
    // mark-check service when it is configured.
    virtual void begChek();
    virtual void chekRpt(JrnCurCh* chek);
    // ---- end of the receipt hooks ----

    // ---- Consignment-note acceptance ("ПриёмТТН", DusKorvexPriemTtn*.cpp) ----
    // The notes the back office sends lie as files in the note folder (the
    // exchange folder + "папка обмена"); the list "dusvrx_priemttn.bin"
    // holds the notes searched for (or all of them), each with its
    // confirmation mark. The options of "…ПриёмТТН/Параметры":
    struct PriemTtnOpt
    {
        int idLen = 0;            // length of "структура названия файла"
        QString filter;           // "фильтр файлов" ("kk" not yet replaced)
        QString folder;           // "папка обмена"
        QString inExt, outExt;    // "расширение входной/выходной накладной"
        QString loadType, unldType;
        bool showAll = false;     // "показывать все неподтверждённые накладные"
        bool unldOnExit = false;  // "выгружать при выходе из приёма"
        int keepDays = 5;         // "срок хранения выгруженных файлов"
    };
    PriemTtnOpt ttnOpt;
    QString ttnDsrName, ttnSection, ttnDir, ttnFn;
    BinTabDsr* ttnDsr = nullptr;
    // Reads the options, prepares the folder and the list: 0 ready, 1 not.
    [[nodiscard]] int priemTtnRptInit();
    // The three reports: the acceptance window, the refresh, the return.
    [[nodiscard]] int priemTtnPriem();
    [[nodiscard]] int priemTtnLoad();
    [[nodiscard]] int priemTtnUnld();
    // The FTP download of this desk's notes, under the exchange slot: 0, 1.
    [[nodiscard]] int ftpPriemTtnLoad();
    [[nodiscard]] int ftpPriemTtnLoadProc();
    // The bare names of a server listing that are notes of this desk.
    QStringList priemTtnGetInp(const QStringList& names) const;
    // The upload of the named output files; true only when the exchange
    // slot was refused.
    [[nodiscard]] bool ftpPriemTtnUnld(const QStringList& names);
    void ftpPriemTtnUnldProc(const QStringList& names);
    // Drops every confirmed record: 0, else 1 with the note not dropped.
    [[nodiscard]] int udalPriemTtnUnld();
    // A note by barcode or number: 0 found (row set), 1 not found or not
    // added, 2 a listed barcode searched again.
    [[nodiscard]] int priemTtnFind(const QString& key, int* row);
    [[nodiscard]] int priemTtnFindTab(const QString& key);
    [[nodiscard]] int priemTtnDobav(const QString& id, const QString& barcode);
    // Plain files of the note folder with the input / output extension.
    QStringList priemTtnListLoad() const;
    QStringList priemTtnListForUnld() const;
    // Drops the records whose note is gone: false (with the message) when
    // the list could not be written.
    [[nodiscard]] bool priemTtnDelMis();
    [[nodiscard]] int priemTtnCreAll();
    [[nodiscard]] bool priemTtnListed(const QString& id, const QString& line);
    // The desk's filter ("kk" replaced by the desk number) and the
    // identifier of a note file (at most its name without the extension).
    QString priemTtnFilter() const;
    QString priemTtnId(const QString& fileName) const;
    // The first line of a note file, trimmed (UTF-8).
    // The note's first line; empty, and refused set to why, when the note
    // cannot be read.
    QString priemTtnFirstLine(const QString& fileName, QString* refused = nullptr) const;
    // A text field of a list row.
    QString priemTtnFld(int row, const QString& field) const;
    // A name that stays in its folder: not empty, no separator, "..", ':'
    // or control character.
    [[nodiscard]] static bool isBareFileName(const QString& name);
    class DusKorvexTabWin* ttnWin = nullptr;   // the acceptance window while open
    QByteArray ttnBuf;           // typed into its input line
    int ttnRow = 0;              // its current row
    bool ttnBusy = false;        // a key of it is being handled
    bool ttnReport = false;      // a consignment-note report runs
    int ttnLoaded = 0;           // notes downloaded by the last FTP refresh
    QStringList ttnNotMoved;     // confirmed notes the last return could not rename
public slots:
    void slPriemTtn(const QString& pk, int row);
    void slPriemTtnProc(const QString& pk, int row);
public:
    // ---- end of the consignment-note acceptance ----

signals:
    // The end of a report that went on.
    void snEndRpt(TypeErrRpt rez);
    // A restart of the program, or a program to run, asked by the back
    // office (announced first when flReExec); a process on a device begins
    // or ends.
    void snReExec(bool flReExec, QString progname);
    void snExec(bool flReExec, QString progname);
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);
    void sgBknDopNak(QString card);

private:
    [[nodiscard]] bool locJobBeg();
    void locJobEnd(QDateTime* last);
    [[nodiscard]] bool ftpJobBeg();
    // Logs a watcher job's failure (rc non-zero) with the last message.
    void watchRc(const QString& job, int rc);
    // A watcher's load that failed (rc non-zero) where its file asked for a
    // restart or a run: logged, and the operator told once for the same
    // failure; a load that went through forgets the failure told.
    void tellDroppedReboot(int rc);
    void ftpJobEnd(QDateTime* last);
    [[nodiscard]] int kegDialogRun(bool connect, JrnCurCh* chek, QWidget* parent, KegDlgRez* rez);
    [[nodiscard]] bool pdcAsk(JrnCurCh* chek, const QString& oper);
    [[nodiscard]] int setSpravKasOf(bool rekv);
    [[nodiscard]] int setSpravAlk(bool zpa);
    // The attribute records of a load merged into the table's.
    QByteArray mergeAlkAttr(const QByteArray& old, const QByteArray& recs) const;
    // 1 replaced, 0 nothing to apply, 2 the table was not written.
    [[nodiscard]] int setSpravTxtBin(const QString& id, const QString& what, BinTabDsr* dsr, const QString& fn);
    QByteArray findAll(const QByteArray& key, int* count, const QByteArray& tovRec,
                       QList<int>* koeffs, bool byBarcode);
    QByteArray adaptTov(const QByteArray& tovRec, const QByteArray& edRec, bool withCode,
                        int koeff) const;

    bool flRabota = false;      // the link's work flag
    QString msgText;            // messages of the operation in progress
    // ---- The selection windows of the inventory and manual unloads ----
    SelWinFlow selFlow{{[this] { return curRptName; }, [this] { return rptParent; },
                        [this](int code, const QString& text) { lastMsg(code, text); },
                        [this](const TypeErrRpt& rez) { emit snEndRpt(rez); }}};
    // A menu report holding the FTP slot under this owner: the FTP
    // operations it runs claim the slot inside it (not the watcher's jobs).
    QString ftpHoldOwner;
    bool ftpHeldForNested(const QString& name) const;
    void ftpHoldEnd(const QString& name);
    // A source key's run: the FTP lock and network check, the report window,
    // the work flag and the process label around it, then the report's end.
    void runSelDelivery(const QString& key, const QString& owner, const QString& labelFmt,
                        const std::function<int(const QString&)>& run);
    bool msgNoLink = false;     // a message of code 101 came
    bool msgFileErr = false;    // a message of code 102 came
    bool msgDusName = true;     // messages carry "Tellor Korvex. "
    QHash<QString, QFile*> workFiles;     // the open work files of a load
    // A line written straight to a work file that the file did not take:
    // a later write that goes clears the file's error, not this.
    bool workWriteCut = false;
    // Buffered: a load writes a line per record, flushed when it closes.
    QHash<QString, QTextStream*> workTs;
    TextStream* errTs = nullptr;          // the load's error file while loading
    // A text of this load that its error file did not take: the file no
    // longer tells the back office every error, nor "no errors".
    bool errFileCut = false;
    // The operator and the log told of a cut error file.
    void tellErrFileCut();
    OperationProgress* rptWin = nullptr;  // the report window while shown
    QByteArray lastRecs;        // unit rows of the last lookup
    int lastCnt = 0;
    QList<int> lastKoeffs;      // their coefficients
};

// The Korvex link; null when it is not the configured accounting system.
extern DusKorvex* pduskorvex;

#endif
