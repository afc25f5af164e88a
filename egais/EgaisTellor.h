#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// The EGAIS sale link of the cash desk. So far only the slip of a sold
// receipt and what the split of a receipt between two fiscal registers asks.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class FiscReg;
class JrnCurCh;

class EgaisTellor : public QObject
{
    Q_OBJECT
public:
    explicit EgaisTellor(QObject *parent = nullptr) : QObject(parent) {}

    // Prints the EGAIS slip of a desk receipt through the register's line
    // operations; 0 on success, else the register's code. A receipt that
    // carries no EGAIS answer has no slip: nothing is printed and 0 is
    // answered.
    static int printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr);
    // The text kept in the receipt under an EGAIS answer key ("EGAISURL",
    // "EGAISSIGN"); empty when there is none.
    static QString getEgaisText(JrnCurCh *chek, const QString &key);

    // 1 when the EGAIS records of strong alcohol go with the main fiscal
    // register, 0 when with the additional one.
    int frForKra() const { return kraFr; }
    // The operation is one of the strong-alcohol EGAIS records (EGAISURL,
    // EGAISSIGN, EGAISVER).
    static bool kopForKra(int kop);

    int kraFr = 1;

    // ---- Alcohol sale options ("ЕГАИС/Опции продажи алкоголя") ----
    // A goods line of the receipt carries an excise mark with its text.
    static bool testEgais(JrnCurCh *chek, bool *flag = nullptr);
    // The goods field's value of the alcohol sign; -1 without the field.
    int alkSign(QByteArray *tov) const;

    bool parmSUP = false;                                    // "отложенные чеки"
    QString vremProdAlk = QStringLiteral("справочник товаров"); // "время продажи алкоголя"
    QTime kraOt = QTime(0, 0), kraDo = QTime(0, 0);          // "продажа креп. алкоголя от" / "до"
    QTime pivOt = QTime(0, 0), pivDo = QTime(0, 0);          // "продажа пива от" / "до"
    int kraVal = -1;                                         // "крепкий алкоголь: номер отдела/знач. поля"
    bool kraKontrol = false;                                 // "контроль крепкого алкоголя"
    int pivVal = -1;                                         // "пиво: номер отдела/знач. поля"
    bool pivKontrol = false;                                 // "контроль пива"
    QString alkFld;                                          // goods field of the alcohol sign; empty none
    // The desk part started and works: set by the start-up.
    bool kasActive = false;
    // The alcohol data of a goods record: "1" or "0" (strong alcohol) and
    // the texts of "доп_2", "доп_3", "доп_4", joined by ";"; empty without
    // an alcohol sign field.
    QString getAlkParmFromSpravTov(QByteArray *tov) const;
    // ---- Alcohol at the cash desk ----
    // A setting of "ЕГАИС/Опции продажи алкоголя" (its default when unset);
    // a "+"/"-" switch is on only for "+".
    QString getOption(const QString &name) const;
    bool isOption(const QString &name) const { return getOption(name) == QStringLiteral("+"); }
    void setOption(const QString &name, const QString &value) { opts.insert(name, value); }
    // Deferred EGAIS cheques are on ("отложенные чеки").
    virtual bool getParmSUP() const { return parmSUP || isOption(QStringLiteral("отложенные чеки")); }
    // The goods counts as strong alcohol by the recognition setting "признак
    // алкогольной продукции": "по специальной кнопке" (the alcohol key, or
    // the opening of tare), else a department listed in alkOtdels.
    virtual bool ifAlkEgais(QByteArray *tov, bool alkKey, bool tare);
    // Beer under EGAIS control: a department listed in pivOtdels.
    virtual bool ifPivEgais(QByteArray *tov);
    // The beer control "контроль пива" as its item number: 0 "-" (off),
    // 1 "+", 2 "только для операции 'вскрытие тары'".
    int getKontrPiv() const;
    // Record number of the goods line whose mark records hold that mark, -1 none.
    virtual int findEgaisMarka(JrnCurCh *chek, const QByteArray &marka);
    // The receipt holds EGAIS mark records, one of them not yet confirmed.
    virtual bool testEgaisMarkaTov(JrnCurCh *chek);
    // The EGAIS receipt of strong alcohol of this receipt has been confirmed
    // by the transport module (its "EGAISURL" record is in the receipt).
    virtual bool testEgaisKvitTov(JrnCurCh *chek);
    // Writes the mark as "EGAISM1".."EGAISM3" records (flag 0, not confirmed)
    // at the end of the receipt, or after the goods line recNum with its
    // alcohol parameters; the record number of the first, -1 on failure.
    virtual int putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int recNum);
    // Writes the "ALKPARM" record of the line recNum.
    virtual int putAlkParm(JrnCurCh *chek, int recNum);
    // Builds, sends and records the EGAIS receipt (the cancelling one with
    // cancel): {0 sent or nothing to send, -1 EGAIS sale switched off, 1 no
    // connection, cancelled or a sending error; the messages "ЕГАИС. %1"
    // joined by "\r\n"}.
    virtual QPair<int, QString> putAlkChek(JrnCurCh *chek, bool cancel, QObject *parent);

    QMap<QString, QString> opts;
    QString alkRecog = QStringLiteral("по отделу");
    QList<int> alkOtdels, pivOtdels;
    // The transport module is reachable; the client that talks to it comes
    // with the EGAIS exchange.
    bool utmOk = false;
};

// The EGAIS link in use; null when EGAIS is not configured.
extern EgaisTellor *pegaiskas;

#endif
