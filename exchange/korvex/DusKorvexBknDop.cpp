// The accumulated bonus of a card, looked up in the extra bonus-card file
// "bonus.csv" the back office keeps in the load folder of its FTP server.
#include "exchange/korvex/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/NetObmen.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "net/Obmen.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QTextCodec>

namespace {
const QString bknDopOwner = QStringLiteral("DusKorvex::getBknDopNak");
}

int DusKorvex::getBknDopNak(const QString &card, int *sum, QWidget *parent)
{
    lastMsgClear();
    if (begDkvFtp(bknDopOwner, tr("Загрузка доп. справочника бонусных карт")) != 0)
        return 2;
    if (parent)
        termperrpt(tr("Загрузка накопления по карте"), parent);
    QMetaObject::Connection shown;
    if (rptWin)
        shown = connect(this, &DusKorvex::sgBknDopNak, this, &DusKorvex::slBknDopNak);
    flRabota = true;
    if (obmen)
        obmen->setFlOtmena(false);
    const bool failed = ftpGetBknDop();
    if (shown)
        disconnect(shown);
    delRptExecWin();
    ftpSlotEnd(bknDopOwner);
    int rez = 0;
    if (failed || !bknDopToNak(card, sum)) {
        *sum = 0;
        rez = 1;
    }
    flRabota = false;
    if (obmen)
        obmen->setFlOtmena(true);
    return rez;
}

bool DusKorvex::ftpGetBknDop()
{
    const QString title = QStringLiteral("Vrx:FTP.ЗС");
    emit snBegProcDev(title);
    lastMsgClear();
    emit sgBknDopNak(tr("Инициализация чтения"));
    bool failed = true;
    if (!obmen) {
        lastMsg(101, tr("Обмен не инициализирован."));
    } else if (setRabFiles(QStringLiteral("FTP"), 0)) {
        if (bonusFn.isEmpty())
            bonusFn = (workDir.isEmpty() ? getTmpDir() : workDir) + QStringLiteral("/bonus.csv");
        localLoadFile = bonusFn;
        rabFlagFile.clear();
        // a stale copy would answer for a card after a failed fetch
        QFile::remove(bonusFn);
        emit sgBknDopNak(tr("Установка связи"));
        if (obmen->modemUp()) {
            QFile::remove(bonusFn);
            if (!obmen->ftpConnect(dirLoad)) {
                lastMsg(101, tr("Загрузка доп. справочника бонусных карт: нет связи. %1").arg(obmen->getLastMsg()));
            } else {
                emit sgBknDopNak(tr("Чтение справочника бонусных карт"));
                if (!obmen->ftpGet(QStringLiteral("bonus.csv"), bonusFn)) {
                    lastMsg(102, tr("Загрузка доп. справочника бонусных карт: ошибка чтения. %1")
                                     .arg(obmen->getLastMsg()));
                    QFile::remove(bonusFn);
                } else {
                    failed = false;
                }
            }
            emit sgBknDopNak(tr("Завершение чтения"));
            static_cast<void>(obmen->ftpClose()); // the file is here whole or failed above; a refused QUIT is logged
            obmen->modemDown();
        }
    }
    emit snEndProcDev(title);
    return failed;
}

bool DusKorvex::bknDopToNak(const QString &card, int *sum)
{
    QFile f(bonusFn);
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, tr("Не открыт файл справочников наклоплений <%1>.").arg(bonusFn));
        return false;
    }
    QTextCodec *cp1251 = QTextCodec::codecForName("Windows-1251");
    const QString key = card.trimmed();
    int no = 0;
    while (!textAtEnd(f)) {
        const QByteArray raw = f.readLine();
        ++no;
        const QString line = (cp1251 ? cp1251->toUnicode(raw) : QString::fromLatin1(raw)).trimmed();
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 2) {
            SysLog::logErrT(tr("Строка №%1 <%2>").arg(no).arg(line) + tr("Мало полей."));
            continue;
        }
        if (fields.at(0).trimmed() != key)
            continue;
        QString text = fields.at(1).trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const int v = TabDsr::strToInt(text, BinFldDsr::SUMMA, &ok);
        if (ok)
            *sum = v;
        return ok;
    }
    lastMsg(1, tr("Карта не найдена"));
    return false;
}

void DusKorvex::slBknDopNak(QString text)
{
    progressText = text;
    if (rptWin) {
        rptWin->setState(text);
        wait(0);
    }
}

// ---- Questionnaires ----

int DusKorvex::vigrAnketa()
{
    // The unload folder lies in the exchange folder: its plain files are
    // listed, and the markers looked at, below the folder's root only.
    QStringList names;
    for (const QString& n : ForeignGround::plainFiles(localUnldDir, {QStringLiteral("anketa*.txt")})) {
        // A questionnaire with its marker was sent before.
        if (!ForeignGround::hasEntry(localUnldDir + QLatin1Char('/') + n.left(n.size() - 4) + QStringLiteral(".txo")))
            names << n;
    }
    if (names.isEmpty())
        return 0;
    return vigrListFn(names, QStringLiteral(".txt"), QStringLiteral(".txo"));
}

int DusKorvex::vigrAnketaVse()
{
    // Every marker goes, a link too (never its target), below the folder's
    // root: an unload folder planted as a link loses nothing out there.
    if (!remFiles(localUnldDir, {QStringLiteral("anketa*.txo")}))
        qDebug() << "DusKorvex::vigrAnketaVse: маркер не удалён" << localUnldDir;
    return vigrAnketa();
}

int DusKorvex::vigrBonus()
{
    if (!isBon())
        return 0;
    const QStringList names = ForeignGround::plainFiles(localUnldDir, {QStringLiteral("*.bon"), QStringLiteral("*.bnn")});
    if (names.isEmpty())
        return 0;
    // Each bonus file goes from the folder once it is on the server.
    return vigrListFn(names, QString(), QString());
}
