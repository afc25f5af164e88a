#ifndef Z7_FISCAL_FDFORMAT_H
#define Z7_FISCAL_FDFORMAT_H

// The dictionary of the requisites (tags) of fiscal documents, read once from
// the six files of the work folder's "ofd", and the decoding and debug display
// of TLV documents by it. Two sets: the common one and the Mercury-119F one,
// which the display prefers in the mode "merk119f".

#include "fiscal/TypeRekvTags.h"
#include "fiscal/TypeSTLVdok.h"
#include "fiscal/TypeTrNrVr.h"
#include "fiscal/TypeTrNrVrDok.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FdFormat : public QObject
{
    Q_OBJECT
public:
    // The value format types: positions in the list of format names.
    enum { STLV = 0, ASCII = 1, BYTES = 2, FVLN = 3, BITS = 4, BYTE = 5, VLN = 6, INT16LE = 7, INT32LE = 8,
           UNIXTIME = 9, BOOL = 10 };
    // A dictionary file that cannot be opened.
    static constexpr int errNoFile = -2001;

    explicit FdFormat(QObject *parent = nullptr);
    ~FdFormat() override;

    // ---- The dictionary (FdFormat.cpp) ----
    [[nodiscard]] int init();
    [[nodiscard]] int initRekvTags(const QString &file, TypeRekvTags *set);
    [[nodiscard]] int initStlvDsrs(const QString &file, QList<TypeSTLVdok *> *list);
    [[nodiscard]] int initStlvDsrs119f(const QString &file, QList<TypeSTLVdok *> *list);

    [[nodiscard]] bool getRekvTagPoTag(int tag, TypeRekvTags *set);
    [[nodiscard]] bool getRekvTagPoName(const QString &name, TypeRekvTags *set);
    [[nodiscard]] bool getRekvTagPoTagDop(int tag);
    int getCurTag() const;
    QString getCurName() const;
    QString getCurFormat() const;
    bool getCurFix() const;
    int getCurMax() const;
    [[nodiscard]] bool getSTVLreks(const QString &name, QList<TypeSTLVdok *> *list);
    [[nodiscard]] bool getSTVLreks(int tag, QList<TypeSTLVdok *> *list);

    QString typeToFormat(int type) const;
    int formatToType(const QString &format) const;
    QString typeTagToNazv(int type) const;
    QString tag1054toStr(int v) const;
    QString tag1199toStr(int v) const;
    QString tag1212toStr(int v) const;
    QString tag1214toStr(int v) const;

    void dbgPrintRekvTags(TypeRekvTags *set);
    void dbgPrintRekvTag(QStringList *entry);
    void dbgPrintStlvRekv(TypeSTLVrekv *rekv);
    void dbgPrintListStlvDok(const QString &label, QList<TypeSTLVdok *> *list);
    void dbgPrintStlvDok(TypeSTLVdok *dok);

    // ---- TLV decoding and display (FdFormatTlv.cpp) ----
    // Every walk stops when fewer than four bytes are left; a length past the
    // end takes the bytes that are there.
    QList<QByteArray> baToTvlList(const QByteArray &data);
    TypeTrNrVr getNextTnv(const QByteArray &data);
    [[nodiscard]] int getIntTag(const QList<QByteArray> &list, int tag, bool *found);
    TypeTrNrVr getRekv1059(const QByteArray &goodsItem, int tag);
    QString getRekvStr(TypeTrNrVrDok *dok, int tag, int item);
    [[nodiscard]] qint64 getRekvInt(TypeTrNrVrDok *dok, int tag, int item);
    QString rekvToStr(TypeTrNrVr *rekv);
    [[nodiscard]] qint64 rekvToInt(TypeTrNrVr *rekv);
    QString getVal(int tag, const QString &format, const QByteArray &value);
    QString dbgTag2005(int value) const;
    QString dbgTag2114(const QByteArray &value) const;

    void dbgPrintTLV(const QString &title, const QByteArray &data, const QString &mode);
    [[nodiscard]] int dbgPrintTlv(const QByteArray &data, int level, bool *found, const QString &indent);
    [[nodiscard]] int dbgPrintTlfnv(const QString &name, int tag, int length, const QString &format, const QByteArray &value,
                      int level, bool *found, const QString &indent, bool header);
    void dbgTvlList(const QList<QByteArray> &list);
    QList<QByteArray> dbgBaToTvlList(const QByteArray &data);
    void dbgTnvDok(TypeTrNrVrDok *dok);

    QStringList formatNames;
    QStringList formatDescrs;
    QList<int> numTypes;           // FVLN, VLN, INT16LE, INT32LE
    QStringList txt1199;
    QStringList txt1212;
    QStringList txt1214;
    QStringList txt1054;
    QString dumpMode;              // "merk119f" prefers the 119f set
    QString fnRekvTags;
    QString fnRekvDsrs;
    QString fnRptDsrs;
    TypeRekvTags rekvTags;
    QString fnRekvTags119f;
    QString fnRekvDsrs119f;
    QString fnRptDsrs119f;
    TypeRekvTags rekvTags119f;
    QStringList curTag;            // the entry of the last successful look-up
    QList<TypeSTLVrekv *> *curRekvs = nullptr;
    QList<TypeSTLVdok *> doks;
    QList<TypeSTLVdok *> rekvs;
    QList<TypeSTLVdok *> doks119f;
    QList<TypeSTLVdok *> rekvs119f;

private:
    static QString valueText(const QStringList &texts, int v);
    static void clearList(QList<TypeSTLVdok *> *list);
    template <typename F>
    [[nodiscard]] int readStlvDsrs(const QString &file, QList<TypeSTLVdok *> *list, const char *caller, F onMember);
};

extern FdFormat *pfdformat;

#endif
