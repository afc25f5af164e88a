// The administrator's reports of the bonus service: the clients list and
// the windows over the queue and the error folder.
#include "discount/GetMeBack.h"

#include "common/SysLog.h"
#include "common/TypeErrText.h"
#include "net/Http.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

QString GetMeBack::getPrintUserZag()
{
    return QStringLiteral(
        "id_client id_ext card_num phone name gender group bonus_k maxPayBonusK is_blocked balance balance_delayed");
}

QString GetMeBack::getPrintUserUser(const dezUser &u)
{
    return QStringList{QString::number(u.id_client), u.id_ext, u.card_num, u.phone, u.name, u.gender, u.group,
                       QString::number(u.bonus_k), QString::number(u.maxPayBonusK),
                       u.is_blocked ? QStringLiteral("true") : QStringLiteral("false"), QString::number(u.balance),
                       QString::number(u.balance_delayed)}
        .join(QLatin1Char(' '));
}

int GetMeBack::getUsers(QWidget *parent)
{
    const bool savedInfo = infoMsg;
    infoMsg = true;
    setRptExecWin(tr("Чтение бонусных карт."), parent);
    const bool savedDbg = dbgProt;
    dbgProt = false;
    if (httpKrt)
        httpKrt->setDbgProt(false);
    int rc = 0;
    int offset = 0, total = 0, count = 0;
    const QString path = dezUsrDir + QStringLiteral("/users");
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        rc = 66;
    } else {
        // names and telephone numbers of the shop's clients: the owner only
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(getPrintUserZag().toUtf8() + "\r\n");
        f.flush();
        for (;;) {
            setRptExecState(tr("Всего %1, прочитано %2").arg(total).arg(offset));
            const QString body = QStringLiteral(
                                     " \"limit\":\"%1\", \"offset\":\"%2\", \"phone\":\"\", \"id_client\":\"\", \"card_num\": \"\" ")
                                     .arg(QStringLiteral("100"))
                                     .arg(offset);
            rc = postKrt(body, QStringLiteral("get-users"), tmtUsers);
            if (rc != 0)
                break;
            const QJsonDocument doc = QJsonDocument::fromJson(otvetKrt.toUtf8());
            if (!doc.isObject()) {
                rc = 54;
                break;
            }
            const QJsonObject obj = doc.object();
            total = obj.value(QStringLiteral("meta")).toObject().value(QStringLiteral("total")).toVariant().toInt();
            const QJsonArray users = obj.value(QStringLiteral("users")).toArray();
            QByteArray page;
            for (const QJsonValue &v : users) {
                dezUser u;
                if (!userFromVar(v.toVariant(), &u)) {
                    rc = 54;
                    break;
                }
                page += getPrintUserUser(u).toUtf8() + "\r\n";
            }
            if (rc != 0)
                break;
            if (f.write(page) != page.size() || !f.flush()) {
                rc = 66;
                break;
            }
            count += users.size();
            if (users.size() != 100)
                break;
            offset += 100;
        }
        f.close();
    }
    SysLog::logText(QStringLiteral("GetMeBack::getUsers: %1 %2 %3").arg(rc).arg(count).arg(total));
    delRptExecWin();
    infoMsg = savedInfo;
    dbgProt = savedDbg;
    if (httpKrt)
        httpKrt->setDbgProt(dbgProt);
    return rc;
}

QString GetMeBack::bonToStrForRpt(const QString &body, const QString &type, const QString &keyLine)
{
    const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("{ ") + body + QStringLiteral(" }")).toUtf8());
    if (dbgProt)
        qDebug() << "GetMeBack::bonToStrForRpt:" << doc.isObject();
    if (!doc.isObject())
        return QString();
    const QJsonObject o = doc.object();
    const QStringList parts = keyLine.split(QLatin1Char(' '));
    QString client, moment;
    if (parts.size() > 2) {
        client = parts.at(0);
        moment = parts.at(1) + QLatin1Char(' ') + parts.at(2);
    }
    auto txt = [&](const char *k) { return o.value(QString::fromLatin1(k)).toVariant().toString(); };
    const int nom = o.value(QStringLiteral("invoice_num")).toVariant().toInt();
    if (type == QLatin1String("prd"))
        return tr("Клиент %1. Чек продажи №%2 от %3 на сумму %4. Бонусов %5")
            .arg(client)
            .arg(nom)
            .arg(moment, txt("order_price"), txt("bonus_value"));
    return tr("Клиент %1. Чек возвр.продажи №%2 от %3 на сумму %4.")
               .arg(txt("phone"))
               .arg(nom)
               .arg(moment, txt("invoice"))
           + tr(" Бонусов -%1").arg(txt("bonus_value"));
}

QString GetMeBack::ffnToStrForRpt(const QString &path)
{
    const QStringList lines = readLines(path);
    const QString s = bonToStrForRpt(lines.value(0), dezFnToTyp(QFileInfo(path).fileName()), lines.value(1));
    if (dbgProt)
        qDebug() << "GetMeBack::ffnToStrForRpt:" << path << s;
    return s;
}

int GetMeBack::creAllDezBonus()
{
    QFile::remove(otchFn);
    otchFile.setFileName(otchFn);
    if (!otchFile.open(QIODevice::WriteOnly))
        return 61;
    otchList = otchQue ? getDezFnList() : getDezErrFnList();
    otchDir = otchQue ? dezDir : dezErrDir;
    if (otchList.isEmpty()) {
        otchFile.close();
        return 62;
    }
    QByteArray all;
    for (const QString &n : otchList) {
        int err = -1, type = 0;
        std::unique_ptr<QByteArray> r(
            TabDsr::strListToRec(otchDsr, {ffnToStrForRpt(otchDir + QLatin1Char('/') + n)}, &err, true, &type, false));
        if (r)
            all += *r;
    }
    SysLog::logText(QStringLiteral("GetMeBack::creAllDezBonus all: %1").arg(otchList.join(QLatin1Char(' '))));
    // To the disk here, not at the close: a list cut there would show fewer
    // transactions than are waiting.
    const bool ok = otchFile.write(all) == all.size() && otchFile.flush();
    otchFile.close();
    if (!ok)
        return 61;
    return all.isEmpty() ? 62 : 0;
}

int GetMeBack::allDezBonus(bool queue, QWidget *parent)
{
    otchQue = queue;
    if ((queue ? getDezCount() : getDezErrCount()) == 0)
        return 62;
    if (!otchOn)
        return 59;
    int rc = creAllDezBonus();
    if (rc != 0)
        return rc;
    otchTitle = queue ? tr("GetMeBack: Неотправленные транзакции") : tr("GetMeBack: Ошибочные транзакции");
    if (!otchMaker)
        return 63;
    int code = 0;
    otchDlg = otchMaker(otchDsr, otchFn, QStringLiteral("GetMeBack отчёты"), otchTitle, parent,
                        [this](QString key, int row) { slDezOtch(key, row); }, &code);
    if (!otchDlg) {
        if (code == 2)
            return 62;
        if (code == 1 || code == 0)
            return 63;
        otchWinRc = code;
        return 64;
    }
    static_cast<void>(otchDlg->exec()); // its keys acted while it was open; how it ended is not needed
    delete otchDlg;
    otchDlg = nullptr;
    return 0;
}

void GetMeBack::slDezOtch(QString key, int row)
{
    otchRow = row;
    const bool inList = row >= 0 && row < otchList.size();
    if (key == QLatin1String("PROSM")) {
        if (!inList)
            return;
        const int rc = prosmotr(nullptr);
        if (rc != 0) {
            if (otchDlg)
                otchDlg->error(rc, getErrText(rc));
            SysLog::logText(QStringLiteral("GetMeBack::slDezOtch prosmotr: %1 %2").arg(rc).arg(getErrText(rc)));
        }
    } else if (key == QLatin1String("OTPRAV")) {
        int rc = 65;
        const QString file = inList ? otchDir + QLatin1Char('/') + otchList.at(row) : QString();
        const bool tried = inList && QFile::exists(file);
        if (tried)
            rc = otchQue ? setDezBonus(otchList.at(row)) : setDezErrBonus(otchList.at(row));
        const QString text = rc == 0 ? tr("Транзакция отправлена") : getErrText(rc);
        // A transaction that left the folder (sent, or moved to the errors)
        // leaves the list.
        if (tried && (rc == 0 || !QFile::exists(file))) {
            const int relist = creAllDezBonus();
            if (otchDlg) {
                otchDlg->setNewFile(otchFn);
                // The last transaction sent leaves an empty list (62), no error.
                if (relist != 0 && relist != 62)
                    otchDlg->error(relist, getErrText(relist));
            }
        }
        if (otchDlg)
            otchDlg->error(rc, text);
        SysLog::logText(QStringLiteral("GetMeBack::slDezOtch otprav: %1 %2").arg(rc).arg(text));
    } else if (key == QLatin1String("UDAL")) {
        if (!inList)
            return;
        const bool removed = QFile::remove(otchDir + QLatin1Char('/') + otchList.at(row));
        failedFn = otchList.at(row);
        failedInErr = !otchQue;
        const int rc = creAllDezBonus();
        if (otchDlg) {
            otchDlg->setNewFile(otchFn);
            // The last file deleted leaves an empty list (62), no error.
            if (!removed)
                otchDlg->error(58, getErrText(58));
            else if (rc != 0 && rc != 62)
                otchDlg->error(rc, getErrText(rc));
        }
    }
}

bool GetMeBack::linesFromFile(const QString &path, const QString &tabFile, int)
{
    QFile::remove(tabFile);
    QFile out(tabFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray all;
    for (const QByteArray &l : in.readAll().split('\n')) {
        const QString line = QString::fromUtf8(l).trimmed();
        int err = -1, type = 0;
        std::unique_ptr<QByteArray> r(TabDsr::strListToRec(prosmDsr, {line}, &err, true, &type, false));
        if (r)
            all += *r;
    }
    return out.write(all) == all.size() && out.flush();
}

int GetMeBack::prosmotr(QWidget *parent)
{
    if (!prosmOn)
        return 59;
    if (otchRow < 0 || otchRow >= otchList.size())
        return 65;
    const QString file = otchDir + QLatin1Char('/') + otchList.at(otchRow);
    if (!linesFromFile(file, prosmFn))
        return 67;
    if (!prosmMaker)
        return 63;
    return prosmMaker(file, ffnToStrForRpt(file), parent);
}
