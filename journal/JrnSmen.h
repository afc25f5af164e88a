#ifndef Z7_JOURNAL_JRNSMEN_H
#define Z7_JOURNAL_JRNSMEN_H

// The shift journal: the current shift's journal file and the names of the
// closed shifts' journals.

#include "journal/ParaZI.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class BinTabDsr;
class JCCRepr;
class JrnCurCh;
class LastChek;
class JrnRezCpyHttp;
class ThJrnRezCpyHttp;

// Result of the operations that report a code (0 done) and a message.
struct JrnSmenRez
{
    int code = 0;
    QString text;
};

class JrnSmen : public QObject
{
    Q_OBJECT
public:
    explicit JrnSmen(QObject *parent = nullptr);

    ~JrnSmen() override;

    // Takes the file names from the table-to-file map, prepares the options
    // table and the work receipt, cuts a torn last record of the current
    // journal and checks that it was written with this record length.
    bool init();
    void term();
    // Sets the journal subfolder and the bare name of the current journal.
    void setNames(const QString &subdir, const QString &fileName);

    // The Z number of a journal file name: 0 for the current journal's name;
    // for a closed shift's name (kk ii zzzz ".jrn", 12 characters, digits in
    // characters 3-8) its Z number with the index in *index; -1 otherwise.
    int getJrnSmenZ(const QString &fileName, int *index) const;

    // "/dat/pkm.jrn": the current journal relative to the work folder.
    QString jrnFileName() const { return m_jrnFileName; }
    // "dat"
    QString jrnSubdir() const { return m_subdir; }
    // "pkm.jrn"
    QString jrnBareName() const { return m_bareName; }
    // A value of the options table "Журналы смен/Опции" (row 0, plain text);
    // dflt when the table or the value is missing.
    QString getOption(const QString &name, const QString &dflt) const;
    QString optFn;  // the options table's file

    // The journal's name for log lines.
    QString name() const { return m_name; }

    // ---- Files and names (JrnSmenWrite.cpp) ----
    bool smenaOpened() const;
    void setCurZ(int z);
    int getCurZ() const { return curZ; }
    QString getJrnSmenFn(const ParaZI &zi) const;
    QString getJrnSmenRabFn(const ParaZI &zi, const QString &kk = QString()) const;
    QString getJrnSmenTxt(const ParaZI &zi, const QString &ext) const;
    static QString getJrnSmenBadFn(const QString &name);
    ParaZI getJrnSmenZi(const QString &name) const;
    QString getJrnSmenKKM(const QString &name) const;
    // Closes the current journal when a reader left it open (logged with the
    // caller's name); whether it was open. Writes open and close the journal
    // themselves.
    bool isOpen(const QString &caller);
    int getNextOtmChekNom() const;
    void setNextOtmChekNom(int n);
    void setBegOtmChekNom();

    // ---- Writing (JrnSmenWrite.cpp) ----
    // Appends whole records to the current journal in one write; true only
    // when every byte reached the disk (the journal is cut back otherwise),
    // then the text journal, the signal and the copies follow.
    bool putRec(const QByteArray &recs);
    // The same for the journal of a given shift; both its journal and its
    // text journal must exist.
    bool putZiRec(const ParaZI &zi, const QByteArray &recs);
    // Readable lines of records appended to the text journal.
    void putSymChek(const QByteArray &recs);
    // Readable lines of records into a file of their own.
    void putSymChek(const QByteArray &recs, const QString &file);
    QString getSymChek(const QByteArray &recs);
    QString getSymChek(JrnCurCh *chek);
    void logSymChek(JrnCurCh *chek);
    JrnSmenRez closeSmen(int z);
    static bool moveWithDelZero(const QString &from, const QString &to);
    JrnSmenRez udalPkmJrn();
    void avtUdalJrn();
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return msgText; }
    QString lastWritten() const { return lastText; }
    // The record length a current journal of another length was written
    // with; 0 when the journal is this system's own.
    int foreignRecLen() const { return foreignLen; }

    // ---- Receipt protocol (JrnSmenLog.cpp) ----
    // A receipt into the protocol before its registration (kind 2, with a
    // copy for the register) or when cancelled (kind 0).
    void chekToLog(JrnCurCh *chek, int kind, int fr);
    // The end line of the last receipt: 0 written, 1 not written.
    void chekEndLog(int outcome, const QString &text);
    // The last receipt of the protocol; kind 2 or 3 when no end line follows it.
    QStringList chekFromLog(int *kind, int *fr);
    QByteArray chekFileToBa(const QString &file);
    QByteArray chekSlToBa(const QStringList &lines);
    LastChek *lastChek = nullptr;

    // ---- Reserve copies (JrnSmenBak.cpp) ----
    bool initBak();
    bool initUsbBak();
    void setEnumUsbBak();
    void putBakLastChek();
    // Appends the last written text to the USB copy; true on an error.
    bool putUsb();
    void testChangeDir();
    QString getRezCpy(const QString &field, const QString &dflt) const;
    bool setRezCpy(const QString &field, const QString &value);
    int getIntRezCpy(const QString &field) const;
    bool getFlagUsb() const { return usbOn; }
    void setFlashUsb(const QString &name) { usbName = name; }
    void avtBakUdalJrn();
    void avtParmUdalJrn(const QString &folder, const QStringList &filters);

    bool bakOn = false;
    bool usbOn = false;
    bool httpOn = false;
    bool httpThread = false;
    bool blockOther = false;
    bool usbErr = false;
    QString bakDevice;
    QString bakFolderName = QStringLiteral("jrnbak");
    QString bakDir;                 // <exchange folder>/<name>/
    QString usbMount = QStringLiteral("/mnt/jrnusb");
    QString usbDir;                 // <mount point>/<name>/
    QString usbName;
    QString bakFn;                  // the reserve-copy table's file
    BinTabDsr *bakDsr = nullptr;
    JrnRezCpyHttp *copier = nullptr;
    ThJrnRezCpyHttp *thCopier = nullptr;
    // Runs an outside program with its arguments; true when it ended with 0.
    std::function<bool(const QString &, const QStringList &)> runCommand;

    QString textFn;   // text journal, relative ("/dat/pkm.jrn.txt"); empty: none
    QString protFn;   // receipt protocol, relative ("/dat/pkm.jrn.log")
    QString badFn;    // damaged journal name ("/dat/pkm.jrb")
    QString lastChekPattern;  // <work>/dat/lastchek%1.jrn
    BinTabDsr *optDsr = nullptr;
    int udalDays = 32;
    int udalBakDays = 32;
    JCCRepr *workRepr = nullptr;
    JrnCurCh *workChek = nullptr;

signals:
    void sgPutToJrn();
    void sgEndSmen();
    // A queued signal carries its arguments by value.
    void sgPutHttp(QByteArray recs, QString base);

private:
    bool appendWhole(const QString &path, const QByteArray &recs, bool create);
    void appendText(const QString &path, const QString &base, const QByteArray &recs);
    QString linesOf(const QByteArray &recs);
    void checkCurrentJournal();

    int curZ = 0;
    QString curBase;
    QString lastText;
    QString msgText;
    int foreignLen = 0;

    QString m_subdir;
    QString m_bareName;
    QString m_jrnFileName;
    QString m_name;
};

extern JrnSmen *jrnsmen;

#endif
