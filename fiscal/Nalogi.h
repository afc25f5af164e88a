#ifndef Z7_FISCAL_NALOGI_H
#define Z7_FISCAL_NALOGI_H

// The tax model: VAT entries, taxation systems, the tax of a goods line and
// the per-receipt tax totals. So far only what the open receipt asks; the
// register tax tables and options come with the fiscal register core.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// One tax as the model hands it out.
struct TypeChekNlg
{
    int nlgFr = -1;   // the register's tax number; -1 in a total no line reached
    int stavka = 0;   // rate in hundredths of a percent
    int sum = 0;      // tax amount in kopecks
    QString nazv;     // VAT name
};

class Nalogi : public QObject
{
    Q_OBJECT
public:
    explicit Nalogi(QObject *parent = nullptr);

    // Per-receipt totals, one per VAT entry.
    void initChekNlgs(int fr);
    // Makes the tax of a journal goods line the current tax and returns its
    // register tax number. Until the register tax tables exist the goods'
    // own VAT number ("налог") is that number.
    int getTovNalog(int fr, QByteArray *line, bool log);
    // The tax in an amount at a VAT name; also the current tax's sum.
    int getNlgSum(const QString &name, int amount);
    void addChekLastNlg();

    // An option of the tax options of a register ("выбор cистемы
    // налогообложения", "cистема налогообложения по умолчанию").
    QString getOption(int fr, const QString &field) const;
    int nomSystNalogObl(int bit) const;
    QString getNamSystNalogOblForChek(int mask) const;

    QStringList nlgNames;
    int nlgCount = 13;
    QStringList systNames;
    QStringList systNamesChek;
    QList<int> systBits;
    TypeChekNlg lastNlg;
    QList<TypeChekNlg> chekNlgs;
    // The tax options of the main (0) and the additional (1) register, by field.
    QMap<QString, QString> options[2];
};

extern Nalogi *nalogi;

#endif
