// The reference-data loads of the Ostrivan Tellor link: goods, gifts,
// discount cards, departments, groups and agents, each answered in a file.
#include "exchange/DusZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "tables/BinTabDsr.h"
#include "tables/CsvImport.h"
#include "tables/FileKesh.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

namespace {

enum TxtKind { KindOtd, KindGrp, KindAgt };

bool fileEmpty(const QString &file)
{
    const QFileInfo fi(file);
    return !fi.exists() || fi.size() == 0;
}

// Waits the time without stopping the event loop for longer.
void waitRound(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
}

} // namespace

int DusZelmar::extRun(int (DusZelmar::*load)(const QString &, const QString &, const QString &), const QString &src,
                      const QString &bin, const QString &ans)
{
    clearLastMsg();
    flRabota = true;
    const int rez = (this->*load)(src, bin, ans);
    flRabota = false;
    return rez;
}

int DusZelmar::extRptObrSpravTov(const QString &src, const QString &bin, const QString &ans)
{
    return extRun(&DusZelmar::rptObrSpravTov, src, bin, ans);
}

int DusZelmar::extRptObrSpravPdr(const QString &src, const QString &bin, const QString &ans)
{
    return extRun(&DusZelmar::rptObrSpravPdr, src, bin, ans);
}

int DusZelmar::extRptObrSpravOtd(const QString &src, const QString &bin, const QString &ans)
{
    return extRun(&DusZelmar::rptObrSpravOtd, src, bin, ans);
}

int DusZelmar::extRptObrSpravGrp(const QString &src, const QString &bin, const QString &ans)
{
    return extRun(&DusZelmar::rptObrSpravGrp, src, bin, ans);
}

int DusZelmar::extRptObrSpravAgt(const QString &src, const QString &bin, const QString &ans)
{
    return extRun(&DusZelmar::rptObrSpravAgt, src, bin, ans);
}

bool DusZelmar::redukcTxtToBin(const QString &name, BinTabDsr *layout, const QString &txt, const QString &bin,
                               const QString &err, int codePage, char sep, bool *run, bool lineNumbers)
{
    Q_UNUSED(lineNumbers);
    return ::redukcTxtToBin(name, layout, txt, bin, err, codePage, QChar::fromLatin1(sep), run, true);
}

bool DusZelmar::redukcGoods(const QString &src, const QString &bin, const QString &ans, const QString &errText,
                            int *oper, int *rez)
{
    *rez = 0;
    if (QFileInfo::exists(ans)) {
        lastMsg(0, tr("Справочник уже обработан."));
        return false;
    }
    QFile::remove(bin);
    QFile::remove(ans);
    if (!spravtov) {
        lastMsg(1, tr("Справочник товаров не загружен."));
        errToFile(ans, getLastMsg());
        *rez = 1;
        return false;
    }
    bool cut = false;
    const bool ok = spravtov->redukcTov(src, bin, ans, 1, razd.isEmpty() ? ',' : razd.at(0).toLatin1(), &flRabota,
                                        oper, true, false, &cut);
    if (!flRabota) {
        lastMsg(5, tr("Прервано оператором"));
        *rez = 5;
        return false;
    }
    if (!ok) {
        lastMsg(1, errText.arg(src));
        *rez = 1;
    }
    // A file the disk did not take whole holds a part of the goods (its
    // answer names the write error): none of it is applied.
    if (cut) {
        QFile::remove(bin);
        return false;
    }
    return !fileEmpty(bin);
}

int DusZelmar::rptObrSpravTov(const QString &src, const QString &bin, const QString &ans)
{
    qDebug() << "DusZelmar::rptObrSpravTov:" << src << QFileInfo::exists(src) << bin << ans;
    int oper = -1;
    int rez = 0;
    if (!redukcGoods(src, bin, ans, tr("Справочник товаров. Ошибки преобразования, файл %1"), &oper, &rez))
        return rez;
    bool done = false;
    QString name;
    switch (oper) {
    case 0:
        done = spravtov->addKolTov(bin, true);
        name = tr("добавление");
        break;
    case 1:
        done = spravtov->rplSprTov(bin, true);
        name = tr("замена");
        break;
    case 3:
        done = spravtov->delTovTov(bin, true);
        name = tr("удаление");
        break;
    case 6:
        done = spravtov->rplRekvTov(bin, true);
        name = tr("замена реквизитов");
        break;
    default:
        lastMsg(1, tr("Управляющий оператор <%1> не реализован").arg(SpravTov::uprOprToName(oper)));
        errToFile(ans, getLastMsg());
        return 1;
    }
    if (!done) {
        lastMsg(1, spravtov->errorString());
        errToFile(ans, getLastMsg());
        return 1;
    }
    if (rez != 0) {
        // The answer ends with the result also after refused lines: the
        // lines that converted have been applied.
        const QString text = tr("Справочник товаров. Операция \"%1\" выполнена для принятых строк, "
                                "строки с ошибками не приняты.").arg(name);
        lastMsg(rez, text);
        errToFile(ans, prefix + QStringLiteral(". ") + text);
        return rez;
    }
    lastMsg(0, tr("Справочник товаров. Операция \"%1\" выполнена успешно.").arg(name));
    errToFile(ans, getLastMsg());
    return 0;
}

int DusZelmar::rptObrSpravPdr(const QString &src, const QString &bin, const QString &ans)
{
    qDebug() << "DusZelmar::rptObrSpravPdr:" << src << bin << ans;
    int oper = -1;
    int rez = 0;
    if (!redukcGoods(src, bin, ans, tr("Справочник подарков. Ошибки преобразования, файл %1"), &oper, &rez))
        return rez;
    if (pdrFn.isEmpty()) {
        const QString text = tr("Нет имени файла для подарков");
        lastMsg(1, text);
        errToFile(ans, text);
        return 1;
    }
    // The new table is put beside the old one and renamed over it: a failed
    // step leaves the old table.
    const QString target = srabPath + pdrFn;
    const QString fresh = target + QStringLiteral(".new");
    QFile::remove(fresh);
    const bool replaced = QFile::copy(bin, fresh)
                          && replaceFile(target, fresh, target + QStringLiteral(".bak"));
    QFile::remove(fresh);
    QFile::remove(target + QStringLiteral(".bak"));
    if (replaced && fileKesh && fileKesh->getKesh(pdrFn) != -1 && !fileKesh->reload(pdrFn)) {
        // the new table is on the disk; the program still uses the old copy
        const QString text = tr("Справочник подарков заменён, но не перечитан: ошибка перезагрузки.");
        lastMsg(1, text);
        errToFile(ans, text);
        return 1;
    }
    const QString text = replaced ? tr("Справочник подарков заменён.") : tr("Ошибка замены справочника подарков");
    lastMsg(replaced ? 0 : 1, text);
    errToFile(ans, text);
    return replaced ? 0 : 1;
}

int DusZelmar::rptObrSpravOtd(const QString &src, const QString &bin, const QString &ans)
{
    return rptObrSpravTxt(KindOtd, src, bin, ans);
}

int DusZelmar::rptObrSpravGrp(const QString &src, const QString &bin, const QString &ans)
{
    return rptObrSpravTxt(KindGrp, src, bin, ans);
}

int DusZelmar::rptObrSpravAgt(const QString &src, const QString &bin, const QString &ans)
{
    return rptObrSpravTxt(KindAgt, src, bin, ans);
}

int DusZelmar::rptObrSpravTxt(int kind, const QString &src, const QString &bin, const QString &ans)
{
    qDebug() << "DusZelmar::rptObrSpravTxt:" << kind << src << bin << ans;
    BinTabDsr *layout = nullptr;
    QString table;
    QString tag;
    QString errText;
    if (kind == KindAgt) {
        if (!agtDsr) {
            const QString text = tr("Справочник не предусмотрен.");
            QFile::remove(ans);
            errToFile(ans, text);
            lastMsg(1, text);
            return 1;
        }
        layout = agtDsr;
        table = agtFn;
        tag = QStringLiteral("agt");
        errText = tr("Справочник агентов. Ошибки преобразования, файл %1");
    } else {
        layout = spravtov ? (kind == KindOtd ? spravtov->otdDsr : spravtov->grpDsr) : nullptr;
        table = spravtov ? (kind == KindOtd ? spravtov->otdFn : spravtov->grpFn) : QString();
        tag = kind == KindOtd ? QStringLiteral("otd") : QStringLiteral("grp");
        errText = kind == KindOtd ? tr("Справочник отделов. Ошибки преобразования, файл %1")
                                  : tr("Справочник групп. Ошибки преобразования, файл %1");
    }
    if (QFileInfo::exists(ans)) {
        lastMsg(0, tr("Справочник уже обработан."));
        return 0;
    }
    QFile::remove(bin);
    QFile::remove(ans);
    if (!layout || table.isEmpty()) {
        lastMsg(1, tr("Справочник не предусмотрен."));
        errToFile(ans, getLastMsg());
        return 1;
    }
    const bool ok = redukcTxtToBin(tag, layout, src, bin, ans, 1, razd.isEmpty() ? ',' : razd.at(0).toLatin1(),
                                   &flRabota, true);
    if (!flRabota) {
        lastMsg(5, tr("Прервано оператором"));
        return 5;
    }
    if (!ok)
        lastMsg(1, errText.arg(src));
    if (fileEmpty(bin))
        return ok ? 0 : 1;
    if (!ok) {
        // A file with any bad line changes nothing. (The goods directory's
        // error text tells nothing of this conversion: it is not added.)
        errToFile(ans, getLastMsg());
        return 1;
    }
    if (replaceTable(bin, table, ans) != 0)
        return 1;
    if (kind == KindOtd && spravtov && spravtov->sortOtd()) {
        lastMsg(1, tr("Ошибка сортировки справочника отделов."));
        return 1;
    }
    if (kind == KindGrp && spravtov && spravtov->sortGrp()) {
        lastMsg(1, tr("Ошибка сортировки справочника групп."));
        return 1;
    }
    if (fileKesh && fileKesh->getKesh(table) != -1 && !fileKesh->reload(table)) {
        lastMsg(1, tr("Ошибка перезагрузки."));
        errToFile(ans, getLastMsg());
        return 1;
    }
    lastMsg(0, tr("Выполнен успешно."));
    errToFile(ans, getLastMsg());
    return 0;
}

int DusZelmar::replaceTable(const QString &bin, const QString &table, const QString &ans)
{
    // Written beside the table and renamed over it: a failed step leaves
    // the old table as it was.
    const QString target = srabPath + table;
    const QString fresh = target + QStringLiteral(".new");
    const QString backup = target + QStringLiteral(".bak");
    QFile::remove(fresh);
    const bool ok = QFile::copy(bin, fresh) && QFileInfo(fresh).size() == QFileInfo(bin).size()
                    && replaceFile(target, fresh, backup);
    QFile::remove(fresh);
    QFile::remove(backup);
    if (ok)
        return 0;
    lastMsg(1, tr("Ошибка переименования."));
    errToFile(ans, getLastMsg());
    return 1;
}

int DusZelmar::rptObrSpravDk(const QString &src, const QString &bin, const QString &ans)
{
    Q_UNUSED(bin);
    qDebug() << "DusZelmar::rptObrSpravDk:" << src << ans;
    if (QFileInfo::exists(ans)) {
        lastMsg(0, tr("Справочник уже обработан."));
        return 0;
    }
    if (!QFileInfo::exists(src)) {
        lastMsg(0, tr("Нет исходного файла."));
        errToFile(ans, getLastMsg());
        return 0;
    }
    const QString krt = datDir + QStringLiteral("/00000000.krt");
    const QString kro = datDir + QStringLiteral("/00000000.kro");
    QFile::remove(krt);
    QFile::remove(kro);
    if (!QFile::copy(src, krt)) {
        lastMsg(1, tr("Загрузка дисконтных карт, ошибка копирования файла - <%1>.").arg(src));
        errToFile(ans, getLastMsg());
        QFile::remove(krt);
        return 1;
    }
    bool answered = false;
    for (int i = 0; i < dkWaitRounds; ++i) {
        if (QFileInfo::exists(kro)) {
            answered = true;
            break;
        }
        waitRound(200);
    }
    if (!answered) {
        lastMsg(1, tr("Загрузка дисконтных карт, таймаут обработки файла - <%1>.").arg(src));
        errToFile(ans, getLastMsg());
        QFile::remove(krt);
        return 1;
    }
    QFile::remove(ans);
    if (!QFile::copy(kro, ans)) {
        lastMsg(1, tr("Загрузка дисконтных карт, ошибка копирования файла - <%1>.").arg(kro));
        errToFile(ans, getLastMsg());
        return 1;
    }
    QFile::remove(krt);
    QFile::remove(kro);
    lastMsg(0, tr("Выполнен успешно."));
    errToFile(ans, getLastMsg());
    return 0;
}
