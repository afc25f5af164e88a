// Korvex buyer questionnaires: the cashier fills the questionnaire of a
// bonus card in the table editor; the filled questionnaire goes as a text
// file into the link's unload folder for the back office.

#include "discount/SkKorvex.h"

#include "common/FileUtils.h"
#include "common/OwnFiles.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <memory>

std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title, QObject *window)>
    SkKorvex::anketaEdit;

int SkKorvex::anketaPokRpt(QObject *window)
{
    if (!fileKesh || !anketaDsr || anketaFn.isEmpty())
        return 32;
    static_cast<void>(fileKesh->setFileAttrIfNew(anketaFn, anketaDsr)); // emptied just below
    // A new questionnaire is never the last one shown again.
    if (fileKesh->resetFile(anketaFn) < 0 || fileKesh->dobavRecDflt(anketaFn, 1) != 0)
        return 32;
    return redAnketaPokRpt(window);
}

int SkKorvex::redAnketaPokRpt(QObject *window)
{
    if (!fileKesh || !anketaDsr || anketaFn.isEmpty() || !anketaEdit)
        return 32;
    if (fileKesh->setFileAttrIfNew(anketaFn, anketaDsr) < 0)
        return 32;
    const int rc = anketaEdit(anketaFn, anketaDsr,
                              QStringLiteral("Настройки скидок/Tellor Korvex/Анкета покупателя по бонусной карте"),
                              tr("Анкета покупателя"), window);
    if (rc < 0)
        return 32;
    if (rc != 0)
        return 33;
    return anketaToFile();
}

int SkKorvex::anketaToFile()
{
    if (!anketaDsr || !anketaDsr->flds || anketaDsr->flds->isEmpty() || !fileKesh || !pduskorvex)
        return 34;
    QByteArray rec = fileKesh->getRec(anketaFn, 0);
    if (rec.size() != anketaDsr->recLen)
        return 34;
    int err = 0;
    std::unique_ptr<QStringList> values(TabDsr::recToStrList(anketaDsr, &rec, &err, QStringLiteral("0,r, ")));
    if (!values || err >= 0)
        return 34;
    QStringList names;
    for (BinFldDsr *f : *anketaDsr->flds)
        if (f && f->type != BinFldDsr::SKIP)
            names << f->name;
    // The card number names the file: digits only, so that it stays a name
    // inside the unload folder.
    BinFldDsr *nomFld = TabDsr::getTabFld(anketaDsr, QStringLiteral("НомерКарты"));
    const QString nom = nomFld ? TabDsr::reprFromRec(&rec, nomFld, QStringLiteral("0,r, ")).trimmed() : QString();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString dir = pduskorvex->getRabSmenDir();
    if (!digits.match(nom).hasMatch() || dir.isEmpty())
        return 34;
    const QString text = names.join(QLatin1Char(';')) + QStringLiteral("\r\n") + values->join(QLatin1Char(';'))
                         + QStringLiteral("\r\n");
    QTextCodec *cp = QTextCodec::codecForName("Windows-1251");
    if (!cp)
        return 34;
    // the unload folder lies in the exchange folder, which the start-up
    // hands out: the questionnaire is the program's by its record
    const QString file = dir + QStringLiteral("/anketa%1.txt").arg(nom);
    const QByteArray bytes = cp->fromUnicode(text);
    return mkpath(dir) && saveFileWhole(file, bytes) && OwnFiles::note(file, bytes) ? 0 : 34;
}
