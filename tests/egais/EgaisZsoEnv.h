#ifndef Z7_TESTS_EGAIS_EGAISZSOENV_H
#define Z7_TESTS_EGAIS_EGAISZSOENV_H

// The EGAIS stock object over the built-in descriptions (the stock ones
// passed through an edit first), with the global object and the
// transport-module client pointed at a loopback UtmPeer, a bare journal and
// scripted window services.

#include "egais/EgaisEnv.h"
#include "egais/EgaisWinDouble.h"
#include "egais/stock/EgaisZalSkladOst.h"
#include "journal/Jrn.h"
#include "support/FailingFs.h"
#include "tables/BinTabDsr.h"

#include <QCoreApplication>
#include "support/Steps.h"

namespace z7test {

class EgaisZsoEnv : public EgaisEnv
{
protected:
    EgaisZsoEnv()
    {
        g.keep(jrn);
        g.keep(EgaisWinServices::services);
        bareJrn.recLen = 64;
        jrn = &bareJrn;
        EgaisWinServices::services = &ws;
    }

    bool loadAll(const std::function<QString(QString)> &editOst = {})
    {
        if (!loadDescriptions())
            return false;
        QFile res(QStringLiteral(":/data/tab/kegaisost.xml"));
        if (!res.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(res.readAll());
        if (editOst)
            text = editOst(text);
        const QString path = g.path(QStringLiteral("kegaisost.xml"));
        writeBytes(path, text.toUtf8());
        QFile f(path);
        return tabDsr->xmlFileParser(&f) == 0;
    }
    // Descriptions, the organisation id, the peer, the EGAIS objects.
    bool startAll(const std::function<QString(QString)> &editOst = {})
    {
        if (!loadAll(editOst))
            return false;
        setField(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar);
        pointAtPeer(2);
        if (!startBoth())
            return false;
        adm.waitStepMs = 10;
        return true;
    }
    // An act folder "ost<n>" of the current set with its record.
    void makeAct(int n, const QString &state, const QString &kvit = QString(), const QString &nomDok = QString())
    {
        zso.nomAkt = QString::number(n);
        ASSERT_FALSE(zso.zsSetOprSubDir());
        const QString akti = zso.zsGetFfn(QStringLiteral("akti.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(akti, pZsZaprosiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(akti), 0);
        ASSERT_EQ(fk.dobavRecDflt(akti, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("ном.док."), nomDok.isEmpty() ? zso.nomAkt : nomDok));
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("состояние"), state));
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("квитанция"), kvit));
    }
    QString actFile(int n, const QString &name) const
    {
        return QStringLiteral("%1/ost%2/%3").arg(zso.zsDirPath).arg(n).arg(name);
    }
    QString actField(int n, const QString &field)
    {
        const QString akti = actFile(n, QStringLiteral("akti.bin"));
        Z7_STEP(fk.setFileAttrIfNew(akti, pZsZaprosiDsr, false, false, true) >= 0);
        return fk.getReprFromFile(akti, 0, field, QString()).trimmed();
    }
    QStringList column(const QString &file, const QString &field)
    {
        QStringList l;
        const int n = fk.getRowsOfFile(file, false);
        for (int i = 0; i < n; ++i)
            l << fk.getReprFromFile(file, i, field, QString()).trimmed();
        return l;
    }

    // A write-off act's positions file rewritten by run while the file
    // stops a record and a bit into the write, with one record before: its
    // bytes are the old record whole or the three new ones, and the act's
    // count (field "позиций" of akti) tells them.
    void positionsWholeAfterCut(const QString &file, const QString &akti, const std::function<void()> &run)
    {
        const int recLen = pZoOstPoziciiDsr->recLen;
        const QByteArray before = readBytes(file);
        ASSERT_EQ(before.size(), recLen);
        {
            // held open, the old file keeps its inode from the files made meanwhile
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            FileStopsMidWrite cut(file, quint64(recLen) + 10);
            ASSERT_TRUE(cut.ready());
            run();
        }
        const QByteArray after = readBytes(file);
        EXPECT_TRUE(after == before || after.size() == 3 * recLen) << after.size();
        EXPECT_EQ(fk.getReprFromFile(akti, 0, QStringLiteral("позиций"), QString()).trimmed(),
                  QString::number(after.size() / recLen));
    }

    const QString fsrar = QStringLiteral("030000123456");
    EgaisServicesDouble ws;
    Jrn bareJrn;
    EgaisZalSkladOst zso;
};

} // namespace z7test

#endif
