#ifndef Z7_EXCHANGE_DUSZELMAR_H
#define Z7_EXCHANGE_DUSZELMAR_H

// The link to the "Ostrivan Tellor" back office. The back office drops
// request files (goods, gifts, cashiers, departments, groups, agents, folder
// listings, commands) into the data folder and takes the answers written
// beside them; the administrator's menu loads the same files from the
// exchange folder, a USB stick or the FTP server. The link also holds the
// agents table (goods sold on behalf of a principal) and the fractional
// quantity control of the desk.

#include "common/TypeErrText.h"
#include "directories/ParaZI.h"
#include "exchange/SelWinFlow.h"
#include "directories/ParaZI.h"
#include "fiscal/AgtZelmarLink.h"
#include "journal/JrnZelmarLink.h"

#include <QList>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class BinTabDsr;
class OperationProgress;
class QWidget;

// The floors below ask it through their hooks (the shift close, the agent
// attributes of goods), which every link made installs, pointing at
// pduszelmar.
class DusZelmar : public QObject, public JrnZelmarLink, public AgtZelmarLink
{
    Q_OBJECT
public:
    explicit DusZelmar(QObject *parent = nullptr);
    ~DusZelmar() override;

    // Reads the link's tables ("Опции" must be described and mapped, a
    // missing file is made with its defaults; "Агенты" is optional) and
    // prepares the data folder. False: the link cannot work.
    [[nodiscard]] bool init(const QString &workPath);
    // Re-reads the options after a change of the table; code 0, empty text.
    QPair<int, QString> resetTab(const QString &table);

    // The link's part of the shift close: it only logs; 0.
    [[nodiscard]] virtual int smenRpt(ParaZI shift);
    // The report names and the report of one of them: 4 for a name not its
    // own, -1 when it goes on and ends with snEndRpt.
    virtual void getReports(QStringList *list);
    [[nodiscard]] virtual int execReport(const QString &name, QWidget *parent);

    // ---- Messages, progress, cancel, folder choice ----
    // Appends prefix + ". " + text to the last-message text and logs it (as
    // an error when code is not 0). An empty text adds nothing.
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return lastMsgText; }
    void clearLastMsg() { lastMsgText.clear(); }
    // Appends the text and "\r\n" (UTF-8) to the answer file.
    static void errToFile(QFile &file, const QString &text);
    void errToFile(const QString &file, const QString &text);
    // The figure shown for done of total: rounded percent, or done alone.
    static QString progressText(const QString &text, qint64 done, qint64 total);
    void progress(const QString &text, qint64 done, qint64 total);
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    bool windowOpen() const { return flWinOpen; }
    // 0 the working folder is set (or needs no choice), 1 none was chosen.
    [[nodiscard]] int viborPapki();

    // Finds the agents table and its file; without it the agent look-ups
    // find nothing and both agent signs are -1. True when the table is there.
    [[nodiscard]] bool initAgt();

    // The first agents record of the goods code; empty with found false when
    // the table, its "код" field or the record is missing.
    QByteArray findAgt(const QString &code, bool *found) override;
    // A field of an agents record: its integer (-1 when the table lacks the
    // field) or its text (empty then).
    int getAgtInt(QByteArray *rec, const QString &field) const override;
    QString getAgtStr(QByteArray *rec, const QString &field) const override;
    // Whether a "признак агента" value means a commission agent, an agent.
    bool ifPriznKomiss(int value) const override { return agtDsr && value == priznKomiss; }
    bool ifPriznAgent(int value) const override { return agtDsr && value == priznAgent; }

    // ---- Shift journal unloads: 0 done, 1 error, 5 stopped, 6 not opened ----
    // Writes the operation lines of the shift's journal into the file
    // (Windows-1251, "\r\n"). The file appears only when complete; an
    // error or a stop leaves nothing under its name. With a working flag the
    // run lets events run every 100 records and stops once it is cleared.
    [[nodiscard]] int putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *run) override;
    // Copies the shift's text journal to the target (whole or not at all).
    [[nodiscard]] int putSmenJrnTxtLoc(const ParaZI &zi, const QString &src, const QString &dst, bool *run);
    // Operation files and text journals of the unload list into the folder;
    // the list then keeps the shifts whose operation file was written.
    [[nodiscard]] bool creOprFiles(const QString &folder);
    [[nodiscard]] int rptObrJrn(const QString &folder);
    [[nodiscard]] int creJroFiles(const QString &folder);
    [[nodiscard]] static bool creEmptyFile(const QString &file);
    // The back office's command: the shift's operation file and the answer
    // ("OK" or the messages).
    [[nodiscard]] int cmdJrnToOpr(const ParaZI &zi, const QString &opr, const QString &ans);
    // anew: the markers of the listed shifts are dropped once the unload
    // has its folder, so that the shifts are unloaded again
    [[nodiscard]] int setLuUnloadJrn(const QString &source, bool anew = false);
    void dropJroFiles();
    [[nodiscard]] int rptLuUnloadJrn(const QString &source);
    [[nodiscard]] int rptLuUnloadAllJrn(const QString &source);
    // anew: the markers of the listed shifts are dropped once the server is
    // reached, so that the shifts are unloaded again
    [[nodiscard]] int rptFtpObrJrn(const QString &staging, const QString &markers, bool anew = false);
    [[nodiscard]] int ftpUnloadJrn(bool build);
    [[nodiscard]] int rptFtpUnloadJrn();
    [[nodiscard]] int rptFtpUnloadAllJrn();
    void jrnDone(qint64 n);
    // The file of a shift with the extension in place of ".jrn".
    QString jrnFile(const ParaZI &zi, const QString &ext) const;
    // The journal folder (journals, text journals, markers), no "/" at the end.
    QString jrnFolder() const;

    // ---- Inventory unloads ----
    [[nodiscard]] int vigrInvent();
    [[nodiscard]] bool creInvSf();
    void creNotUnldInv();
    [[nodiscard]] int putInventLoc(const QString &src, const QString &opr, bool *run);
    [[nodiscard]] bool creInvOprFiles(const QString &folder);
    [[nodiscard]] int rptObrInv(const QString &folder);
    [[nodiscard]] int creInoFiles(const QString &folder);
    [[nodiscard]] int setLuUnloadInv(const QString &source);
    [[nodiscard]] int rptLuUnloadInv(const QString &source);
    [[nodiscard]] int rptLuUnloadAllInv(const QString &source);
    [[nodiscard]] int rptFtpObrInv(const QString &staging, const QString &markers);
    [[nodiscard]] int ftpUnloadInv(bool build);
    void invDone(qint64 n);
    static QString rcInvToText(int code);
    // Answers the command's code in its ".cmo"; false (logged) when not written.
    [[nodiscard]] bool rcInvToFile(const QString &name, int code);

    // ---- Reports and the manual unload ----
    void getPerReports(QStringList *list);
    bool tstReports(const QString &name) const;
    [[nodiscard]] int execPerReport(const QString &name);
    [[nodiscard]] int termperrpt(const QString &name, QWidget *parent);
    [[nodiscard]] int ruchVigr();
    QString progressLabel() const { return rptName; }

    // The unload lists and the results of the last conversion pass.
    QList<ParaZI> zil;
    QList<int> zilRez;
    QStringList invList;
    QList<int> invRez;
    // The selection files of the two windows.
    QString invSfFn;
    QString ruchSfFn;

    // False when the control of fractional quantities is on, the quantity is
    // not a whole number of units and the goods is sold by the piece.
    bool testDrobnKol(int kolvo, const QByteArray &tovRec) const;

    // ---- The exchange cycle over the data folder ----
    // One pass over the requests that stood still since the previous pass;
    // a pass already running makes it return at once.
    virtual void testChangeDir();
    // Emits the restart asked by the pass, once.
    void testReboot();
    void setDbgParm(int level);
    int dbgParm() const { return dbgLevel; }
    // The debug protocol: the link's message level is above 0.
    bool isProtokol() const { return dbgLevel > 0; }
    // The separator of the link's text files ("разделитель в текстовых
    // файлах" of its options); empty when the options give none.
    QString razdTxt() const;
    // Writes the listing of the folder's files a ".dir" request asks for
    // (masks on its first line, all names with a dot when none), unless its
    // answer is there; the request is deleted then.
    static void obrDirCmd(const QString &request, QChar separator, const QString &answer, const QString &folder);

    // ---- Reference-data loads: 0 done, 1 error, 5 stopped ----
    [[nodiscard]] int rptObrSpravTov(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int rptObrSpravPdr(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int rptObrSpravDk(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int rptObrSpravOtd(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int rptObrSpravGrp(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int rptObrSpravAgt(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int extRptObrSpravTov(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int extRptObrSpravPdr(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int extRptObrSpravOtd(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int extRptObrSpravGrp(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int extRptObrSpravAgt(const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] bool redukcTxtToBin(const QString &name, BinTabDsr *layout, const QString &txt, const QString &bin,
                        const QString &err, int codePage, char sep, bool *run, bool lineNumbers);

    // ---- Menu runs of the loads ----
    [[nodiscard]] int rptLuLoadSpravTov(const QString &source);
    [[nodiscard]] int rptFtpLoadSpravTov();
    [[nodiscard]] int rptFtpLoadSprav(const QString &kind, const QString &binExt, const QString &ansExt);
    [[nodiscard]] int rptFtpObr(const QString &kind, const QString &binExt, const QString &ansExt);
    void setFtpFns(const QString &kind, const QString &binExt, const QString &ansExt);
    [[nodiscard]] int rptFtpEndLoad(int code, const QString &text);

    // The mounting of a USB stick; tests put a double in its place.
    using MountFn = std::function<bool(const QString &device, const QString &folder)>;
    // The unmount answers whether the stick is free (what was written is on it).
    using UmountFn = std::function<bool(const QString &folder)>;
    void setMounter(MountFn mount, UmountFn umount);
    // The selection window open now, if any.
    SelWinFlow::Win *selWin() const { return selFlow.win(); }

    // The folder choice of the window floor: start folder, parent, out ok.
    using FolderChoiceHook = std::function<QString(const QString &start, QWidget *parent, bool *ok)>;
    static FolderChoiceHook setFolderChoiceHook(FolderChoiceHook hook);

    BinTabDsr *agtDsr = nullptr;   // layout of "Агенты"
    QString agtFn;                 // its file
    int priznKomiss = -1;
    int priznAgent = -1;

    // Settings and folders (public for the report machinery and tests).
    QString prefix;
    QString razd = QStringLiteral(",");
    QString rabPath;
    BinTabDsr *optDsr = nullptr;
    QString optFn;
    QString zagrDir;
    QString vigrDir;
    QString tmpDir;
    QString usbDir = QStringLiteral("/mnt/usb");
    QString datDir;
    QString obmDir;
    QString rabDir;
    QString pdrFn;
    QStringList srcKeys;
    QStringList srcNames;
    int srcDflt = 2;
    // Rounds of 200 ms the discount-card load waits for its answer.
    int dkWaitRounds = 600;
    bool flRptExec = false;
    bool flRabota = false;
    bool flFtp = false;
    QWidget *parentWidget = nullptr;
    // FTP names: remote request, remote answer, local request copy, local
    // binary, local answer.
    QString ftpReq, ftpAns, locReq, locBin, locAns;

signals:
    // The end of a report that went on.
    void snEndRpt(TypeErrRpt rez);
    // A restart of the program, or a program to run, asked by the back
    // office; a process on a device begins or ends.
    void snReExec(bool flReExec, QString progname);
    void snExec(bool flReExec, QString progname);
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);

public slots:
    void slOtmena();
    // The command words of the inventory and manual unload windows.
    void slVigrInvent(QString key, int row);
    void slRuchVigr(QString key, int row);
    void slMdmState(QString msg);
    void slFtpState(QString msg);
    void slRedukcTov(int lines);

private:
    // The name a file is written under until it is complete: hidden, so no
    // mask of the back office and no listing of the folder sees it.
    static QString partName(const QString &file);
    // Writes the bytes as the whole answer, which appears only when complete.
    [[nodiscard]] static bool writeAnswer(const QString &answer, const QByteArray &bytes);
    // USB stick: mounted on the mount point (message and false when not).
    [[nodiscard]] bool mountUsb();
    [[nodiscard]] bool umountUsb();
    // A progress window over the parent showing the report name.
    void openRptWin();
    [[nodiscard]] int runPerReport(const QString &name);
    void runSelDelivery(int src, const QString &labelFmt, const std::function<int(const QString &)> &run);
    // One unloaded item over FTP: its base name in the staging folder, the
    // words naming it in the messages, its marker and the marker's kind.
    struct FtpItem {
        QString base;
        QString what;
        QString marker;
        QString markerKind;
    };
    // Sends each item's operation file, then its flag; a failed step ends
    // that item's steps. The markers of the items sent are made once the
    // connection closed well. The result starts as rez. anew: the items'
    // markers are dropped once the connection is up.
    [[nodiscard]] int ftpDeliver(int rez, const QList<FtpItem> &items, const QString &staging, bool anew = false);
    // The inventory folder (no "/" at the end) and record length.
    QString invFolder() const;
    int invRecLen() const;
    // A request file taken by the cycle only once its size and time stood
    // still between two passes.
    [[nodiscard]] bool standsStill(const QString &file);
    void obrCmd(const QString &file);
    // The path is the file of a table the program keeps (goods, departments,
    // groups, gifts, agents).
    bool ownTable(const QString &path) const;
    // The goods text of a goods or gifts load turned into records; false
    // with the result when there is nothing to apply.
    [[nodiscard]] bool redukcGoods(const QString &src, const QString &bin, const QString &ans, const QString &errText, int *oper,
                     int *rez);
    // A load of the cycle: messages cleared, the working flag set around it.
    [[nodiscard]] int extRun(int (DusZelmar::*load)(const QString &, const QString &, const QString &), const QString &src,
               const QString &bin, const QString &ans);
    // A load whose answer appears only when complete.
    [[nodiscard]] int runLoad(int (DusZelmar::*load)(const QString &, const QString &, const QString &), const QString &src,
                const QString &bin, const QString &ans);
    // The same for a request and answer on foreign ground (the exchange
    // folder, a stick): the request is read through its root into the
    // staging folder, loaded there, and the answer saved whole beside the
    // request, never through a link.
    [[nodiscard]] int runForeignLoad(int (DusZelmar::*load)(const QString &, const QString &, const QString &),
                                     const QString &src, const QString &bin, const QString &ans);
    [[nodiscard]] int replaceTable(const QString &bin, const QString &target, const QString &ans);
    [[nodiscard]] int rptObrSpravTxt(int kind, const QString &src, const QString &bin, const QString &ans);
    bool hasOtd() const;
    bool hasGrp() const;
    QString kkAns() const;

    int dbgLevel = 0;
    QString lastMsgText;
    QString rptName;
    qint64 recsAll = 0;
    qint64 recsDone = 0;
    qint64 invRecsAll = 0;
    qint64 invRecsDone = 0;
    // The inventory and manual unload windows.
    SelWinFlow selFlow{{[this] { return rptName; }, [this] { return parentWidget; },
                        [this](int code, const QString &text) { lastMsg(code, text); },
                        [this](const TypeErrRpt &rez) { emit snEndRpt(rez); }}};
    bool invTail = false;
    OperationProgress *rptWin = nullptr;
    bool flWinOpen = false;
    QString curFile;
    bool inPass = false;
    bool rebootPending = false;
    bool rebootReExec = false;
    QString rebootProg;
    QHash<QString, QPair<qint64, qint64>> seen;
    MountFn mountFn;
    UmountFn umountFn;
};

// The Ostrivan Tellor link; null when the installation has none.
extern DusZelmar *pduszelmar;

#endif
