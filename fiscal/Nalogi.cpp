#include "fiscal/Nalogi.h"

#include "common/MoneyArith.h"
#include "journal/Jrn.h"

#include <QDebug>

Nalogi *nalogi = nullptr;

Nalogi::Nalogi(QObject *parent) : QObject(parent)
{
    nlgNames = QStringList{QStringLiteral("НДС по умолчанию"), tr("НДС 20%"), tr("НДС 10%"), tr("НДС 0%"),
                           tr("НДС не облагается"), tr("НДС 20/120%"), tr("НДС 10/110%"), tr("НДС 5%"),
                           tr("НДС 7%"), tr("НДС 5/105%"), tr("НДС 7/107%"), tr("НДС 22%"), tr("НДС 22/122%")};
    nlgCount = nlgNames.size();
    systNames = QStringList{tr("Общая"), tr("Упрощенная Доход"), tr("Упрощенная Доход минус Расход"),
                            tr("Единый налог на вмененный доход"), tr("Единый сельскохозяйственный налог"),
                            tr("Патентная система налогообложения")};
    systNamesChek = QStringList{tr("ОСН"), tr("УСН ДОХОД"), tr("УСН ДОХОД-РАСХОД"), tr("ЕНВД"), tr("ЕСХН"),
                                tr("ПАТЕНТ>")};
    systBits = {1, 2, 4, 8, 16, 32};
}

void Nalogi::initChekNlgs(int fr)
{
    Q_UNUSED(fr);
    chekNlgs.clear();
    for (int i = 0; i < nlgCount; ++i) {
        TypeChekNlg t;
        t.nazv = nlgNames.value(i);
        chekNlgs.append(t);
    }
}

// The rate of a VAT name in hundredths of a percent.
static int rateOf(const QString &name)
{
    static const QList<QPair<const char *, int>> rates = {
        {"НДС 20%", 2000},     {"НДС 10%", 1000},     {"НДС 5%", 500},       {"НДС 7%", 700},
        {"НДС 20/120%", 2000}, {"НДС 10/110%", 1000}, {"НДС 5/105%", 500},   {"НДС 7/107%", 700},
        {"НДС 22%", 2200},     {"НДС 22/122%", 2200}};
    for (const auto &r : rates)
        if (name == QString::fromUtf8(r.first))
            return r.second;
    return 0;
}

int Nalogi::getTovNalog(int fr, QByteArray *line, bool log)
{
    int n = 0;
    if (jrn && line)
        n = jrn->getNalog(line);
    if (n < 0 || n >= nlgCount)
        n = 0;
    lastNlg.nlgFr = n;
    lastNlg.nazv = nlgNames.value(n);
    lastNlg.stavka = rateOf(lastNlg.nazv);
    lastNlg.sum = 0;
    if (log)
        qDebug() << "Nalogi::getTovNalog end:" << fr << n;
    return n;
}

int Nalogi::getNlgSum(const QString &name, int amount)
{
    const int rate = rateOf(name);
    int tax = 0;
    if (rate != 0) {
        const bool simple = name == QStringLiteral("НДС 20%") || name == QStringLiteral("НДС 10%")
                            || name == QStringLiteral("НДС 5%") || name == QStringLiteral("НДС 7%");
        tax = simple ? procOfSum(amount, rate) : nlgOfSum(amount, rate);
    }
    qDebug() << "Nalogi::getNlgSum:" << name << amount << tax;
    lastNlg.sum = tax;
    return tax;
}

void Nalogi::addChekLastNlg()
{
    for (TypeChekNlg &t : chekNlgs)
        if (t.nazv == lastNlg.nazv) {
            t.nlgFr = lastNlg.nlgFr;
            t.stavka = lastNlg.stavka;
            t.sum += lastNlg.sum;
        }
}

QString Nalogi::getOption(int fr, const QString &field) const
{
    return options[fr == 0 ? 0 : 1].value(field);
}

int Nalogi::nomSystNalogObl(int bit) const
{
    if (bit == -1)
        return -1;
    const int i = systBits.indexOf(bit);
    return i >= 0 ? i + 1 : -1;
}

QString Nalogi::getNamSystNalogOblForChek(int mask) const
{
    if (mask == -1)
        return QStringLiteral("?");
    for (int i = 0; i < systBits.size(); ++i)
        if (mask & systBits.at(i))
            return systNamesChek.value(i);
    return QStringLiteral("?");
}
