#include "devices/FrDopObor.h"

#include "devices/PortLists.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

const QString fNazv = QStringLiteral("название");
const QString fIface = QStringLiteral("интерфейс");
const QString fProtocol = QStringLiteral("тип протокола обмена");
const QString fMsgLevel = QStringLiteral("уровень сообщений");
const QString fFpType = QStringLiteral("тип ФП");
const QString fCodec = QStringLiteral("кодировка");
const QString fPortName = QStringLiteral("порт:название");
const QString fPort = QStringLiteral("порт");
const QString fSpeed = QStringLiteral("скорость");
const QString fSearch = QStringLiteral("поиск");
const QString fSearchTimeout = QStringLiteral("таймаут поиска(сек)");
const QString fIp = QStringLiteral("IP адрес");
const QString fIpPort = QStringLiteral("IP порт");

QStringList searchModes()
{
    return {QStringLiteral("Не искать"), QStringLiteral("По текущему порту"), QStringLiteral("По всем портам")};
}

// The machine's serial ports, without the leading "Не используется".
QStringList serialPorts()
{
    return getComArray().mid(1);
}

BinFldDsr *fieldOf(BinTabDsr *dsr, const QString &name)
{
    return dsr ? TabDsr::getTabFld(dsr, name) : nullptr;
}

// The field offers these choices from now on (numbered from 0).
void setChoices(BinTabDsr *dsr, const QString &name, const QStringList &items)
{
    if (BinFldDsr *f = fieldOf(dsr, name)) {
        f->enumTexts = new QStringList(items);
        f->enumNums = nullptr;
    }
}

void setVisible(BinTabDsr *dsr, const QString &name, bool vis)
{
    if (BinFldDsr *f = fieldOf(dsr, name))
        f->vis = vis;
}

void setValue(BinTabDsr *dsr, QByteArray *rec, const QString &name, const QString &text)
{
    BinFldDsr *f = fieldOf(dsr, name);
    // A value the field refuses leaves the record's own in the editor.
    if (f && rec && !TabDsr::reprToRec(text, rec, f, false))
        qDebug() << "FrDopObor setValue: not taken" << name << text;
}

QString firstOf(const QStringList &items)
{
    return items.isEmpty() ? QString() : items.first();
}

} // namespace

void dopOborFrChangeDsr(const QString &iface, BinTabDsr *dsr, QStringList &ifaces, QStringList &speeds,
                        QStringList &fpTypes, QStringList &protocols)
{
    const QString sep = QStringLiteral(", ");
    qDebug() << "dopOborFrChangeDsr:" << ifaces.join(sep) << speeds.join(sep);
    setChoices(dsr, fIface, ifaces);
    setChoices(dsr, fProtocol, protocols);
    setChoices(dsr, fFpType, fpTypes);
    if (iface == QLatin1String("COM")) {
        setChoices(dsr, fPort, serialPorts());
        setChoices(dsr, fSpeed, speeds);
        setChoices(dsr, fSearch, searchModes());
    }
    if (dsr && tabDsr)
        tabDsr->putBinTabDsr(dsr);
    qDebug() << "/dopOborFrChangeDsr:" << ifaces.join(sep) << speeds.join(sep);
}

void dopOborFrChangeNazvanie(BinTabDsr *dsr, QByteArray *rec, QStringList &ifaces, QStringList &speeds)
{
    setVisible(dsr, fNazv, true);
    setChoices(dsr, fIface, ifaces);
    if (ifaces.isEmpty()) {
        setVisible(dsr, fIface, false);
    } else {
        setVisible(dsr, fIface, true);
        setValue(dsr, rec, fIface, ifaces.first());
    }
    setChoices(dsr, fProtocol, {QStringLiteral("стандартный")});
    setVisible(dsr, fProtocol, false);
    setVisible(dsr, fMsgLevel, true);
    setChoices(dsr, fFpType, {QStringLiteral("ЭКЛЗ"), QStringLiteral("ФН")});
    setVisible(dsr, fFpType, true);
    setVisible(dsr, fCodec, false);
    dopOborFrChangeInterface(firstOf(ifaces), dsr, rec, speeds);
}

void dopOborFrChangeInterface(const QString &iface, BinTabDsr *dsr, QByteArray *rec, QStringList &speeds)
{
    qDebug() << "dopOborFrChangeInterface:" << iface << (dsr ? dsr->name : QString()) << speeds;
    for (const QString &f : {fPortName, fPort, fSpeed, fSearch, fSearchTimeout, fIp, fIpPort, fCodec})
        setVisible(dsr, f, false);
    if (iface == QLatin1String("ETHERNET")) {
        setVisible(dsr, fIp, true);
        setValue(dsr, rec, fIp, QStringLiteral("0.0.0.0"));
        setVisible(dsr, fIpPort, true);
        setValue(dsr, rec, fIpPort, QStringLiteral("0"));
        setVisible(dsr, fSearchTimeout, true);
        setValue(dsr, rec, fSearchTimeout, QStringLiteral("30"));
    } else if (iface == QLatin1String("COM")) {
        const QStringList ports = serialPorts();
        setChoices(dsr, fPort, ports);
        setVisible(dsr, fPort, true);
        setValue(dsr, rec, fPort, firstOf(ports));
        setChoices(dsr, fSpeed, speeds);
        setVisible(dsr, fSpeed, true);
        setValue(dsr, rec, fSpeed, firstOf(speeds));
        setChoices(dsr, fSearch, searchModes());
        setVisible(dsr, fSearch, true);
        setValue(dsr, rec, fSearch, QStringLiteral("Не искать"));
        setVisible(dsr, fSearchTimeout, true);
        setValue(dsr, rec, fSearchTimeout, QStringLiteral("3"));
    }
}
