#ifndef Z7_DIRECTORIES_SPRAVKAS_H
#define Z7_DIRECTORIES_SPRAVKAS_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;

// The directory of the people who work at the cash desk: the users with their
// login codes and roles, the cashiers' requisites for fiscal documents, the
// means by which each role may sign in and the least role each desk
// operation requires (the four tables of "Права и пользователи").
//
// No records are held in memory: every look-up goes to the table files
// through the table-file cache. Login codes are kept as the back offices send
// them and never written to the log or a report.
class SpravKas : public QObject
{
    Q_OBJECT
public:
    // Result of testSprKas: the failure flag and the message.
    struct TestRez {
        bool err = false;
        QString msg;
    };

    explicit SpravKas(QObject *parent = nullptr);

    [[nodiscard]] bool init();

    // ---- Look-ups (never change a file) ----
    // Number of the first user whose "пароль" is the code; 0 for none, and
    // always 0 for a code of 0 or below.
    [[nodiscard]] int findTellor(int password);
    [[nodiscard]] int findTellor(const QString &usersFile, int password);
    [[nodiscard]] int findNom(int number);
    QByteArray getRecord(int number);
    QByteArray getRecord(const QString &usersFile, int number);
    [[nodiscard]] int intGetPassword(int number);
    QString getFio(int number);
    QByteArray getRekvRecord(int number);
    QString getRekvFIO(int number);
    QString getRekvINN(int number);
    [[nodiscard]] int intGetPrava(int number);
    QString stringGetPrava(int number);
    // Required role of a desk operation: 0 "-", 1 "Кассир", 2 "Админ";
    // dflt for a missing column or another text.
    [[nodiscard]] int pravaDostupa(const QString &operation, int dflt);
    // The same for "Перезапуск" and "ВЫХОД" over "-" to "СисАдмин".
    [[nodiscard]] int pravaDostupaProgExit(const QString &operation, int dflt);
    // Whether the user may sign in by this means (1 card reader, 2 scanner,
    // 3 keyboard).
    [[nodiscard]] bool testAvt(int number, int means);
    QString getErrText(int code);

    // ---- Checks and changes ----
    // At least one whole record of a users file image has the role "СисАдмин".
    [[nodiscard]] bool testSysAdmin(QByteArray *records);
    // Keeps one system administrator with a valid number and code in the
    // users file and no other user sharing them.
    TestRez testSprKas();
    // Deletes users record row unless that leaves no system administrator.
    [[nodiscard]] bool udalRec(int row);
    [[nodiscard]] bool setKasDflt();
    [[nodiscard]] bool setAvtDflt();
    [[nodiscard]] bool setPrdsDflt();
    [[nodiscard]] bool saveSprKas();
    [[nodiscard]] bool restoreSprKas();
    [[nodiscard]] bool saveSprRekvOfd();
    [[nodiscard]] bool restoreSprRekvOfd();

    // ---- Back-office cashier files ----
    [[nodiscard]] bool redukKas(const QString &source, const QString &target, const QString &report,
                  int codePage, char separator);
    [[nodiscard]] bool redukRekvOfd(const QString &source, const QString &target, const QString &report,
                      int codePage, char separator);
    // 0 done, 1 empty or unreadable file, 2 no "СисАдмин", 3 write error.
    [[nodiscard]] int newSprKas(const QString &file);
    [[nodiscard]] int newSprRekvOfd(const QString &file);
    [[nodiscard]] bool addSprKas(const QString &file);
    [[nodiscard]] bool addSprRekvOfd(const QString &file);
    // 155 loads a cashier file: 0 done, 11 another code, 20 the reduction
    // failed, 21 the users table was not replaced.
    [[nodiscard]] int cmd(int code, const QString &file, bool dropReport, char separator,
            const QString &reportSuffix);

    // ---- Initial codes of the default users ----
    // The codes are settings of the installation, never built in: lines
    // "Кассир=<code>", "Админ=<code>", "СисАдмин=<code>" of the UTF-8 file
    // initCodesFile() under the work folder. A missing, empty or bad value
    // (not a positive number of up to nine digits) is 0, no code.
    static QString initCodesFile();
    [[nodiscard]] static int initCode(const QString &role);

    // ---- Layouts and files ----
    QString kasFn;
    BinTabDsr *kasDsr = nullptr;
    BinFldDsr *fldNomer = nullptr;
    BinFldDsr *fldFio = nullptr;
    BinFldDsr *fldParol = nullptr;
    BinFldDsr *fldPrava = nullptr;
    QString rekvFn;
    BinTabDsr *rekvDsr = nullptr;
    BinFldDsr *fldRekvNomer = nullptr;
    BinFldDsr *fldRekvInn = nullptr;
    BinFldDsr *fldRekvFio = nullptr;
    int rekvRecLen = 0;
    QString avtFn;
    QString prdsFn;
    int kasRecLen = 0;
    QStringList pravaNames;   // role names by index, as the layout gives them
    int maxPrava = -1;        // the highest role index
    BinTabDsr *avtDsr = nullptr;
    QStringList avtSuffix;    // means suffixes by means number
    BinTabDsr *prdsDsr = nullptr;
    QStringList oprPrava;     // "-", "Кассир", "Админ"
    QStringList exitPrava;    // "-", "Кассир", "Админ", "СисАдмин"

private:
    [[nodiscard]] bool loadLayout(const QString &name, BinTabDsr **dsr, QString *fn);
    QByteArray findByInt(const QString &file, BinTabDsr *dsr, BinFldDsr *fld, int value);
    QString roleOf(QByteArray *rec) const;
    QByteArray makeKasRec(int number, const QString &fio, int password, const QString &role);
    [[nodiscard]] bool writeDflt(const QString &fn, const QByteArray &content, const QString &table);
    [[nodiscard]] int replaceFrom(const QString &file, const QString &tableFn, bool needSysAdmin);
    [[nodiscard]] bool appendFrom(const QString &file, const QString &tableFn);
};

// The cashier directory; null until start-up creates it.
extern SpravKas *spravkas;

#endif
