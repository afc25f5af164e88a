// FrAtolDrv: fiscal documents read back from the fiscal storage record by
// record: the current decoded document that the receipt templates and the
// receipt's QR text read, the dump of the last document to the log, and the
// registration requisites by their library names.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/EscapeLookup.h"
#include "common/QtJson.h"
#include "fiscal/FdFormat.h"
#include "fiscal/TypeTrNrVrDok.h"

#include <QDebug>

namespace {

const char dashes[] = "-------------------------";

// A decoded document that frees its requisites with itself.
std::shared_ptr<TypeTrNrVrDok> newDok(const QString &name)
{
    std::shared_ptr<TypeTrNrVrDok> dok(new TypeTrNrVrDok, [](TypeTrNrVrDok *d) {
        qDeleteAll(d->rekvs);
        delete d;
    });
    dok->name = name;
    return dok;
}

} // namespace

int FrAtolDrv::readNextRecord(const QString &id)
{
    writeStringAttr(65764, id);
    const int rc = setError(QStringLiteral("FrAtolDrv::readNextRecord:"), lib()->libfptr_read_next_record(handle));
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::readNextRecord id rc:") << id << rc;
    return rc;
}

void FrAtolDrv::getDocNumber(int nom)
{
    // The walk writes its own lines; those of every single parameter call
    // would drown them.
    const bool dbg = dbgDrv;
    dbgDrv = false;
    lib()->libfptr_set_param_int(handle, 65668, 1);
    lib()->libfptr_set_param_int(handle, 65598, unsigned(nom));
    lib()->libfptr_begin_read_records(handle);
    const int type = int(lib()->libfptr_get_param_int(handle, 65697));
    const int size = int(lib()->libfptr_get_param_int(handle, 65614));
    const QString id = readStringAttr(65764);
    if (dbg)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getDocNumber doc type size id:")
                           << docTypeName(type) << size << id << type;
    std::shared_ptr<TypeTrNrVrDok> dok = newDok(docTypeName(type));
    if (dbg)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getDocNumber rec cnt Name Number Type Value:");
    int cnt = 0;
    while (readNextRecord(id) == 0) {
        const QByteArray value = readByteArrayAttr(65624);
        const QString name = readStringAttr(65739);
        const int tagType = int(lib()->libfptr_get_param_int(handle, 65740));
        const int tag = int(lib()->libfptr_get_param_int(handle, 65623));
        ++cnt;
        if (dbg) {
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getDocNumber rec:") << cnt << name << tag
                               << tagTypeName(tagType) << value.size() << value.toHex();
            if (pfdformat) {
                bool found = false;
                static_cast<void>(pfdformat->dbgPrintTlfnv(name, tag, value.size(), tagTypeName(tagType), value, 0, &found, // a trace line only
                                         QStringLiteral("   "), false));
            }
        }
        dok->rekvs.append(new TypeTrNrVr{tagType, unsigned(tag), value});
    }
    writeStringAttr(65764, id);
    lib()->libfptr_end_read_records(handle);
    curDok = dok;
    if (pfdformat && dbg)
        pfdformat->dbgTnvDok(curDok.get());
    dbgDrv = dbg;
}

void FrAtolDrv::getLastDocDbg()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getLastDocDbg beg:") << dashes;
    lib()->libfptr_get_last_document_journal(handle);
    const QByteArray data = readByteArrayAttr(65858, 0);
    if (pfdformat)
        pfdformat->dbgPrintTLV(QStringLiteral("FrAtolDrv::getLastDocDbg:"), data, QString());
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getLastDocDbg end:") << dashes;
}

void FrAtolDrv::getDocRekvMap(int nom, const QDateTime &dt, QMap<QString, QString> *map)
{
    lib()->libfptr_set_param_int(handle, 65668, 1);
    lib()->libfptr_set_param_int(handle, 65598, unsigned(nom));
    lib()->libfptr_begin_read_records(handle);
    const QString id = readStringAttr(65764);
    while (readNextRecord(id) == 0) {
        const QByteArray value = readByteArrayAttr(65624);
        const QString name = readStringAttr(65739);
        const int tagType = int(lib()->libfptr_get_param_int(handle, 65740));
        const int tag = int(lib()->libfptr_get_param_int(handle, 65623));
        if (!map)
            continue;
        if (tag == 1012)
            (*map)[name] = dt.toString(QStringLiteral("dd.MM.yy HH:mm"));
        else if (regTags.contains(tag) && pfdformat)
            (*map)[name] = pfdformat->getVal(tag, tagTypeName(tagType), value).trimmed();
    }
    writeStringAttr(65764, id);
    lib()->libfptr_end_read_records(handle);
}

int FrAtolDrv::execJsonRekvMap(const QString &task, QMap<QString, QString> *map)
{
    const int rc = execJson(task);
    if (rc != 0)
        return rc;
    bool ok = false;
    const QVariantMap answer = QtJson::parse(lastJson, ok);
    const QVariantMap params = answer.value(QStringLiteral("fiscalParams")).toMap();
    // An answer that names no document (not read, no number, or one that is
    // no number) gives no requisites: never those of document 0.
    bool numOk = false;
    const int nom = jsonGetIntRpl(params, QStringLiteral("fiscalDocumentNumber"), &numOk);
    if (!ok || !numOk || nom <= 0)
        return setError2(QStringLiteral("FrAtolDrv::execJsonRekvMap:"), RcNoDocNumber,
                         tr("В ответе ФР нет номера фискального документа"));
    const QDateTime dt = QDateTime::fromString(params.value(QStringLiteral("fiscalDocumentDateTime")).toString(),
                                               Qt::ISODate);
    getDocRekvMap(nom, dt, map);
    return 0;
}

int FrAtolDrv::getLastDocLines()
{
    lib()->libfptr_set_param_int(handle, 65668, 0);
    lib()->libfptr_begin_read_records(handle);
    const QString id = readStringAttr(65764);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getLastDocLines id:") << id;
    int cnt = 0;
    for (;;) {
        const int rc = readNextRecord(id);
        if (dbgDrv)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getLastDocLines id rc cnt:") << id << rc
                               << cnt;
        if (rc != 0)
            break;
        ++cnt;
        const QString line = readStringAttr(65536);
        if (dbgDrv)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getLastDocLines textline:") << line;
    }
    writeStringAttr(65764, id);
    lib()->libfptr_end_read_records(handle);
    return 0;
}

int FrAtolDrv::getDocNumberDbg()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getDocNumberDbg doc type size id:") << fd << dashes;
    const bool dbg = dbgDrv;
    dbgDrv = true;
    getDocNumber(fd);
    dbgDrv = dbg;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getDocNumberDbg end:") << dashes;
    return 0;
}
