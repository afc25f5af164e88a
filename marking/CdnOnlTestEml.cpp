// Emulation of the online and offline replies from text files of the data
// folder, for trials without the services. An entry of a file:
//   !!<mark without GS>
//   ??<three-digit reply code>
//   <reply lines, joined>
//   --
#include "marking/CdnOnlTest.h"

#include "common/Globals.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"

#include <QDebug>
#include <QTextStream>

void CdnOnlTest::koEmlInit()
{
    onl.eml.close();
    ofl.eml.close();
    onl.eml.setFileName(srabPath + QStringLiteral("/dat/emlcdnrpl.txt"));
    ofl.eml.setFileName(srabPath + QStringLiteral("/dat/emloflrpl.txt"));
}

bool CdnOnlTest::koEmlGetRpl(bool online)
{
    Side &s = online ? onl : ofl;
    if (!s.eml.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&s.eml);
    in.setCodec("UTF-8");
    const QString key = QStringLiteral("!!") + markaNoGs;
    bool found = false;
    while (!textAtEnd(in)) {
        const QString line = in.readLine().trimmed();
        if (line.left(key.size()) == key && !markaNoGs.isEmpty()) {
            found = true;
            break;
        }
    }
    if (!found) {
        koEmlSetRpl(online, 111, QString(), false);
        return false;
    }
    if (textAtEnd(in)) {
        s.eml.close();
        return false;
    }
    const QString codeLine = in.readLine().trimmed();
    bool num = false;
    const int code = codeLine.mid(2, 3).toInt(&num);
    if (!codeLine.startsWith(QStringLiteral("??")) || !num) {
        koEmlSetRpl(online, 111, QStringLiteral("Ошибка структуры файла: %1").arg(codeLine), false);
        return false;
    }
    QString text;
    bool complete = false;
    while (!textAtEnd(in)) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QStringLiteral("--"))) {
            complete = true;
            break;
        }
        text += line;
    }
    koEmlSetRpl(online, code, text, complete);
    return complete;
}

void CdnOnlTest::koEmlSetRpl(bool online, int code, const QString &text, bool arrived)
{
    Side &s = online ? onl : ofl;
    s.eml.close();
    s.code = code;
    s.isHttp = false;
    s.text = text;
    s.arrived = arrived;
}

int CdnOnlTest::koEmlGetCdnRpl()
{
    onl.cntStr = QString::number(++onl.cnt);
    onl.isHttp = false;
    return koEmlGetRpl(true) ? 0 : 1;
}

int CdnOnlTest::koEmlGetOflRpl()
{
    ofl.cntStr = QString::number(++ofl.cnt);
    return koEmlGetRpl(false) ? 0 : 1;
}

void CdnOnlTest::dbgTestIdTsEd()
{
    const QString text = readAllFile(srabPath + QStringLiteral("/dat/cdndbgreply.txt"), 3);
    qDebug() << "CdnOnlTest::dbgTestIdTsEd:" << text;
    getCdnRplRekv(text);
}
