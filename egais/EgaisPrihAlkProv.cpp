// The mark and box check of one waybill position: the window "Проверка
// марок" over the position's marks file and its commands.
#include "egais/EgaisPrihAlk.h"

#include "egais/EgaisGlob.h"
#include "egais/EgaisWinServices.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

namespace {

const QString vvodName = QStringLiteral("Vvod");

QString reprOf(const QString &fn, int row, const char *field)
{
    return fileKesh->getReprFromFile(fn, row, QString::fromUtf8(field), QString::fromLatin1(fmtPlain)).trimmed();
}

} // namespace

int EgaisPrihAlk::provMarkiPos(int pos, QWidget *parent, bool byMark)
{
    provByMark = byMark;
    lastMsgText.clear();
    posMarkiMode = true;
    const int row = pegaisglob->getCurTTN();
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(aktiFn, false)) {
        lastMsg(1, QStringLiteral("Нет ТТН."));
        return 1;
    }
    // The positions are those of the current waybill, never another's.
    curPrhFn = prhDir + EgaisGlob::getSubDirForNd(rowNomDok(row)) + QStringLiteral("/prh.bin");
    fileKesh->setFileAttrIfNew(curPrhFn, aktDsr, false, false, true);
    const QString nom = rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("номер ТТН")));
    const QString dat = rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("дата ТТН")));
    if (setKorMarkiPos(row, pos) == 0) {
        lastMsg(1, QStringLiteral("Для позиции %1 нет марок").arg(pos + 1));
        return 1;
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = markiTtnDsr;
    setup.file = posMarkiFn;
    setup.screen = QStringLiteral("Проверка марок");
    setup.enterPk = true;
    setup.title = QStringLiteral("Накладная № %1 от %2. Позиция %3.").arg(nom, dat).arg(pos + 1);
    int rc = 0;
    provTable = ws->table(parent, setup, [this](const QString &k, int r) { slMarki(k, r); }, nullptr, &rc);
    if (!provTable || rc != 0) {
        delete provTable;
        provTable = nullptr;
        lastMsg(1, rc == 1 ? QStringLiteral("Ошибки открытия окна")
                           : rc == 2 ? QStringLiteral("Нет марок") : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    if (!provTable->hasLine(vvodName)) {
        delete provTable;
        provTable = nullptr;
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    if (!byMark && provTable->hasLabel(QStringLiteral("LbVvod")))
        provTable->setLabel(QStringLiteral("LbVvod"), QStringLiteral("Коробка"));
    provTable->exec(0, 0, TypeErrText_());
    setKolPoMarki(pos);
    delete provTable;
    provTable = nullptr;
    return 0;
}

void EgaisPrihAlk::slMarki(const QString &key, int row)
{
    EgaisWinServices::Table *t = provTable;
    if (!t)
        return;
    const auto clearLine = [t] {
        t->setLineText(vvodName, QString());
        t->focusLine(vvodName);
    };
    if (key == QLatin1String("SBROS")) {
        clearLine();
    } else if (key == QLatin1String("ENTER")) {
        const QString text = t->lineText(vvodName).trimmed();
        if (provByMark) {
            if (text.size() != 68 && text.size() != 150) {
                clearLine();
                t->reOutTabWid(-1);
                t->errorErrText(TypeErrText_(
                    1, QStringLiteral("Неправильная длина марка - %1, должна быть 68 или 150.").arg(text.size())));
                return;
            }
            const int r = setProvMarka(text);
            if (r < 0) {
                t->errorErrText(TypeErrText_(1, getLastMsg()));
            } else {
                t->reOutTabWid(r);
                t->setLineText(vvodName, QString());
            }
        } else {
            const int r = setProvKorobka(text);
            if (r < 0) {
                t->errorErrText(TypeErrText_(1, getLastMsg()));
            } else {
                t->reOutTabWid(r);
                t->setLineText(vvodName, QString());
            }
        }
        t->focusLine(vvodName);
    } else if (key == QLatin1String("DOPINF")) {
        const QString fn = posMarkiFn;
        const QString text = QStringLiteral("Марка №: %1\r\n").arg(row + 1)
                             + QStringLiteral("Наличие: %1\r\n").arg(reprOf(fn, row, "наличие"))
                             + QStringLiteral("Номер коробки: %1\r\n").arg(reprOf(fn, row, "номер коробки"))
                             + QStringLiteral("Марка: %1\r\n").arg(reprOf(fn, row, "марка"));
        if (EgaisWinServices::services)
            EgaisWinServices::services->errCase(
                QStringLiteral("Позиция по ТТН %1").arg(reprOf(fn, row, "поз.по ТТН")), text, QStringLiteral("ВЫХОД"),
                QString(), nullptr);
        clearLine();
    } else if (key == QLatin1String("INVERT")) {
        if (!ruchProvMarki)
            return;
        const QString fn = posMarkiFn;
        const int n = fileKesh->getRowsOfFile(fn, false);
        if (row < 0 || row >= n)
            return;
        fileKesh->setReprToFile(fn, row, QStringLiteral("наличие"),
                                reprOf(fn, row, "наличие") == QLatin1String("+") ? QStringLiteral("-")
                                                                                 : QStringLiteral("+"));
        const int next = row + 1 < n ? row + 1 : 0;
        t->reOutTabWid(next);
        t->setRecNum(next);
        clearLine();
    } else if (key == QLatin1String("NACHSNACH")) {
        QString value = QStringLiteral("-");
        if (ruchProvMarki)
            value = reprOf(posMarkiFn, 0, "наличие") == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+");
        const int a = EgaisWinServices::services
                          ? EgaisWinServices::services->errCase(
                              QStringLiteral("Проверка марок"),
                              QStringLiteral("Все марки будут отмечены '%1.\r\n").arg(value) + QStringLiteral("Отметить?"),
                              QStringLiteral("Да"), QStringLiteral("Нет"), nullptr)
                          : 0;
        if (a == 1) {
            setProvMarki(value);
            t->reOutTabWid(0);
            t->setRecNum(0);
        }
        clearLine();
    }
}
