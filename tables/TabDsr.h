#ifndef Z7_TABLES_TABDSR_H
#define Z7_TABLES_TABDSR_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "tables/KoefOpl.h"
#include "tables/RelItem.h"

class QDate;
class QDomDocument;
class QDomElement;
class QDomNode;
class QFile;
class QTime;
class BinFldDsr;
class BinTabDsr;
class DefName;
class DescrPreload;
class DefTag;
class Fld;
class NArray;
class XmlNListNArray;
class XmlNamRel;
class XmlObj;
struct ItemFmt;
class XmlTabDsr;

// Registry of the description language: the vocabulary, the parsed
// description objects in reading order, the compiled table layouts, and the
// conversions between record fields and their values.
//
// Objects and layouts are never freed; the first registration of a name wins.
// Everything runs on the main thread.
class TabDsr : public QObject
{
    Q_OBJECT
public:
    explicit TabDsr(QObject *parent = nullptr);
    ~TabDsr() override;

    // ---- Vocabulary ----
    DefName *defName(const QString &name, int kind, int flags);
    [[nodiscard]] int findDefTag(const QString &name);
    [[nodiscard]] int findDefAttr(const QString &name, QList<DefName *> *list);

    // ---- Parsing (0 / object on success; -1 / null with errText set) ----
    [[nodiscard]] int xmlFileParser(QFile *file);
    // Reads the description files ahead on worker threads (where there is
    // more than one core), for xmlFileParser to take them in this order;
    // dropPreload forgets what was not taken.
    // (soon false: for a later loop, after the files wanted now).
    void preloadFiles(const QStringList &paths, bool soon = true);
    void dropPreload();
    void dropPreload(const QStringList &paths);
    QString includeFile(QFile *file, bool *ok);
    QString includeString(QString &dir, QString &text, bool *changed);
    void delXmlDocs(QString *text);
    void delLineFromXml(QString *text, const QString &marker);
    [[nodiscard]] int xmlDocsParser(const QDomElement &docs);
    // The registered-kind objects of one description file, parsed but not
    // yet registered, with their kinds, in the file's order.
    using DocObjs = QList<QPair<XmlObj *, int>>;
    // Parses the documents of a file (already read) without registering
    // them: the reading ahead does it on a registry of its own sharing this
    // one's tags. False, with nothing kept, on any error.
    [[nodiscard]] bool parseDocObjs(const QString &path, const QDomDocument &doc, DocObjs *objs);
    // Registers objects parsed ahead, in order, as reading their file would
    // (the file being srcFile); -1 as it would, the objects after the
    // failing one dropped.
    [[nodiscard]] int registerDocObjs(const DocObjs &objs);
    static void deleteDocObjs(DocObjs *objs, int from);
    [[nodiscard]] int xmlDocParser(const QDomElement &element);
    [[nodiscard]] int xmlTagParser(DefTag *tag, const QDomNode &node);
    [[nodiscard]] int xmlRelItemParser(const QDomNode &ri);
    void itemToList(DefTag *tag, const QString &name, const QString &value);
    void relItemToList(const QString &name, const QString &value);

    XmlNamRel *xmlNRelFileParser(QFile *file);
    XmlNamRel *xmlNRelParser(const QDomElement &element);
    XmlNamRel *xmlStrNRelParser(const QString &document);
    XmlTabDsr *xmlStrValParser(const QString &document);
    XmlTabDsr *xmlDocValParser(const QDomElement &element);

    QString getErrText() const { return errText; }

    // ---- Lookups (exact names, first match in reading order) ----
    XmlObj *findXmlObj(const QString &name);
    XmlNamRel *findNRelation(const QString &name);
    XmlTabDsr *findXmlTabDsr(const QString &name);
    XmlTabDsr *findXmlTabVal(const QString &name);
    QList<NArray *> *findNArrays(const QString &name);
    XmlTabDsr *findXmlTabValPict(const QString &prefix, XmlObj *obj);
    XmlTabDsr *findXmlTabValPict(const QString &prefix, int *position);
    XmlNamRel *findNRelPict(const QString &prefix, int *position);
    static QString getRelItemValue(const QString &name, QList<RelItem> *list);
    static QString getRelItemName(const QString &value, QList<RelItem> *list);
    static Fld *getTabFld(XmlTabDsr *tab, const QString &name);
    static QList<RelItem> *getTabFldRel(XmlTabDsr *tab, const QString &name);
    static QString getTabFldValue(XmlTabDsr *tab, const QString &fldName, const QString &attrName);

    // ---- Removal (unlinked objects are not freed) ----
    XmlObj *removeXmlObj(const QString &name);
    [[nodiscard]] bool removeXmlTabDsr(const QString &name, const QString &baseName);

    // ---- Debug dumps of descriptions ----
    void dbgPrintAllXmlObj();
    void dbgPrintListXmlObj();
    void dbgPrintPictXmlObj(const QString &text);
    void dbgPrintXmlObj(XmlObj *obj);
    void dbgPrintXmlTabDsr(XmlTabDsr *tab);
    void dbgPrintNRelation(XmlNamRel *rel);
    void dbgPrintRelation(QList<RelItem> *rel, const QString &caption);
    void dbgPrintFld(Fld *fld);
    void dbgPrintListFlds(QList<Fld *> *flds);
    void dbgPrintNArray(NArray *array);
    void dbgPrintListNArray(QList<NArray *> *arrays);
    void dbgPrintNListNArray(XmlNListNArray *list);
    void dbgPrintArray(QStringList *list);
    void dbgPrintListStrList(QList<QStringList *> *lists, const QString &caption);

    // ---- Compiled layouts ----
    [[nodiscard]] bool setBinTabDsr(XmlTabDsr *tab);
    BinTabDsr *toBinTabDsr(XmlTabDsr *tab, int unused = 0);
    BinFldDsr *toBinFldDsr(XmlTabDsr *tab, int index);
    void setRelToBinFld(XmlTabDsr *tab, QList<RelItem> *rel, BinFldDsr *fld);
    [[nodiscard]] static bool setRelLenTab(BinTabDsr *tab, int unused = 0);
    [[nodiscard]] static bool setRelLenFld(BinFldDsr *fld, bool last, int unused = 0);
    [[nodiscard]] static bool setDfltTab(BinTabDsr *tab);
    static QString getDflt(BinFldDsr *fld);
    [[nodiscard]] static int getLmax(BinFldDsr *fld);

    BinTabDsr *getBinTabDsr(const QString &tabName, bool debug = false);
    BinTabDsr *getBinTabDsr(const QString &prefix, const QString &tabName, bool debug = false);
    void putBinTabDsr(BinTabDsr *tab);
    [[nodiscard]] bool removeBinTabDsr(const QString &tabName);
    static BinTabDsr *copyBinTabDsr(BinTabDsr *tab);
    // The suffix of layout names, "/Конфигурация полей".
    static QString kfgSuffix();

    static BinFldDsr *getBinFldDsr(const QString &name, QList<BinFldDsr *> *flds);
    [[nodiscard]] static int getBinFldDsrNdx(const QString &name, QList<BinFldDsr *> *flds);
    [[nodiscard]] static int getBinFldIndex(BinTabDsr *tab, const QString &name);
    [[nodiscard]] static int getBinFldRel(BinTabDsr *tab, const QString &name);
    static BinFldDsr *getTabFld(BinTabDsr *tab, const QString &name);
    static QStringList *getTabFldEnum(BinTabDsr *tab, const QString &name);
    static QString getFldDflt(const QString &name, BinTabDsr *tab);
    static QList<int> testBFD(QList<BinFldDsr *> *flds);

    int typeToInt(const QString &name) const;
    int toBinType(const QString &name) const;
    int toBinCodec(const QString &name) const;
    int toBinOrd(const QString &name) const;
    int toBinSrc(const QString &name) const;
    int toBinButton(const QString &name) const;
    [[nodiscard]] static int toBinInteger(const QString &text);
    static qint64 toBinInt64(const QString &text);

    [[nodiscard]] static bool setBinFldDsr(const QString &name, QList<BinFldDsr *> *flds, BinFldDsr *fld);
    [[nodiscard]] static bool setFldNewName(const QString &oldName, const QString &newName, BinTabDsr *tab,
                              QStringList *texts);
    [[nodiscard]] static bool setFldNewLen(int len, const QString &name, BinTabDsr *tab);
    [[nodiscard]] static bool setTovar(BinTabDsr *tab, int *offset);
    [[nodiscard]] static bool replFldToFlds(BinTabDsr *target, int index, BinTabDsr *source);
    [[nodiscard]] static bool setFldsInvisFrom1(QList<int> *numbers, BinTabDsr *tab);

    void dbgPrintBinTabDsr(BinTabDsr *tab);
    void dbgPrintListBinTabDsr();
    void dbgPrintBinFldDsr(BinFldDsr *fld);
    void dbgPrintBinFldDsrs(QList<BinFldDsr *> *flds);
    void dbgLogBinTabDsr(BinTabDsr *tab);
    void dbgLogBinFldDsr(BinFldDsr *fld);

    // ---- Field conversions ----
    static QString reprFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt);
    // The same with the output format parsed already (toItemFmt), for
    // callers that convert one field in many records.
    static QString reprFromRec(QByteArray *rec, BinFldDsr *fld, const ItemFmt &fmt);
    static QString reprFromRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                               const QString &fmt);
    // The text a table editor shows of a field: a secret that is set shows
    // as SecretMask. A value typed over the mask replaces the secret;
    // the mask itself leaves it as it was (keptSecret).
    static QString shownFromRec(QByteArray *rec, BinFldDsr *fld);
    [[nodiscard]] static bool keptSecret(BinFldDsr *fld, const QString &typed);
    static const QString SecretMask;
    [[nodiscard]] static int intFromRec(QByteArray *rec, BinFldDsr *fld);
    // True when intFromRec reads the field as a two-byte integer in place,
    // in a record that holds it whole; *bigEndian tells its byte order.
    [[nodiscard]] static bool int16InPlace(const BinFldDsr *fld, bool *bigEndian);
    static qint64 int64FromRec(QByteArray *rec, BinFldDsr *fld);
    [[nodiscard]] static int intFromBA(const QByteArray &bytes, BinFldDsr *fld);
    static KoefOpl koefoplFromRec(QByteArray *rec, BinFldDsr *fld);
    static QByteArray textFromRec(QByteArray *rec, BinFldDsr *fld);
    static QString stringFromRec(QByteArray *rec, BinFldDsr *fld, const QString &fmt);
    static QString stringFromRec(QByteArray *rec, BinFldDsr *fld, const ItemFmt &fmt);
    // The date of a field as getDate_ddMMyy reads its text (ok false and
    // today's date when it holds none), and its time as parseTime_HHmmss
    // reads it (invalid when none); a date or time field of packed digits is
    // read straight from its bytes.
    static QDate dateFromRec(QByteArray *rec, BinFldDsr *fld, bool *ok);
    static QTime timeFromRec(QByteArray *rec, BinFldDsr *fld);
    static QString reprFromEnum(int n, BinFldDsr *fld);
    static QString int64ToStr(qint64 value, int type, const QString &fmt);
    // The text of int64ToStr without a format, into out (room for 48
    // characters, Latin-1): its length.
    static int int64ToChars(qint64 value, int type, char *out);
    // The digits of a packed field of the BCD kinds (BCD, BCDR0, BCDLF) of
    // len bytes, as textFromRec gives them, into out (room for 2 * len):
    // their number.
    static int packedDigits(const char *field, int len, int type, char *out);

    // Writes the text form of a value into the field of the record. False
    // when there is no field or the text does not convert to its type, range
    // or width: the field is then not written, except an enumeration item
    // not in the list, for which the default item is written (false only
    // with strictItems, true without). A text longer than a text field is
    // cut to it (true).
    [[nodiscard]] static bool reprToRec(const QString &text, QByteArray *rec, BinFldDsr *fld, bool strictItems);
    // reprToRec of an item given as the bytes p[0..n) of a text in code page
    // codePage (1 to 4): plain numbers and digit strings are converted from
    // the bytes, texts decoded by the code page's tables, anything else by
    // reprToRec of the decoded item. The result is reprToRec's.
    [[nodiscard]] static bool bytesToRec(const char *p, int n, int codePage, QByteArray *rec, BinFldDsr *fld,
                           bool strictItems);
    [[nodiscard]] static bool reprToRec(const QString &text, QByteArray *rec, BinTabDsr *tab,
                          const QString &fldName);
    static void intToRec(int value, QByteArray *rec, BinFldDsr *fld);
    static void int64ToRec(qint64 value, QByteArray *rec, BinFldDsr *fld);
    static void koefoplToRec(const KoefOpl &value, QByteArray *rec, BinFldDsr *fld);
    static void stringToRec(const QString &text, QByteArray *rec, BinFldDsr *fld);
    static void baToRec(const QByteArray &bytes, QByteArray *rec, BinFldDsr *fld, char fill);

    static QByteArray int64ToByteArray(qint64 value, BinFldDsr *fld);
    static QByteArray reprToByteArray(const QString &text, BinFldDsr *fld);
    static QByteArray bcdToByteArray(const QString &text, BinFldDsr *fld, bool *ok);

    static qint64 strToInt64(const QString &text, int type, bool *ok);
    [[nodiscard]] static int strToInt(const QString &text, int type, bool *ok);

    // Ordering of two records by one field. lt answers true both ways for
    // types without an order, so it is meant for the system's own sort only,
    // never for std::sort or another standard algorithm.
    [[nodiscard]] static bool lt(QByteArray *a, QByteArray *b, BinFldDsr *fld);
    [[nodiscard]] static int cmp(QByteArray *a, QByteArray *b, BinFldDsr *fld);

    static QStringList *recToStrList(BinTabDsr *tab, QByteArray *rec, int *err, const QString &fmt);
    static QStringList *recToStrListNeqV(BinTabDsr *tab, QByteArray *rec, int *err);
    static QByteArray *strListToRec(BinTabDsr *tab, const QStringList &texts, int *err,
                                    bool fillRest, int *errType, bool strictItems);
    static QByteArray *strListToRecs(BinTabDsr *tab, const QStringList &texts, int *err);
    static QByteArray strListFldsToRec(BinTabDsr *tab, const QStringList &names,
                                       const QStringList &values, int *err, bool skipUnknown,
                                       int *errType);
    static QByteArray *listStrListToRecs(BinTabDsr *tab, QList<QStringList> *lists, int *err);

    void dbgPrintRec(QByteArray *rec, BinTabDsr *tab, const QString &caption);
    void dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, BinFldDsr *fld, const QString &caption);
    void dbgPrintFldRec(QByteArray *rec, BinTabDsr *tab, const QString &fldName,
                        const QString &caption);
    void dbgPrintRecs(QByteArray *bytes, BinTabDsr *tab, const QString &caption);

    // ---- Table files in XML form (TabDsrXml.cpp) ----
    // Copies of registered table files as a named relation ("nr" with "ri"
    // rows) and back; layouts written as table descriptions. All answer true
    // on success, or false with the message in errText.
    [[nodiscard]] bool fileToXmlFile(const QString &fileName, const QString &folder, bool toXmlFolder);
    [[nodiscard]] bool fileToXmlFile(const QString &fileName, const QString &folder, BinTabDsr *dsr);
    [[nodiscard]] bool fileFromBinToXmlFile(const QString &binName, const QString &xmlName);
    [[nodiscard]] bool filePrmBinToPrmXmlFile(const QString &binName);
    [[nodiscard]] bool fileFromXmlFile(const QString &fileName, const QString &folder, bool onlyIfChanged,
                         bool lenient);
    [[nodiscard]] bool binFileToXmlFile(const QString &binPath, const QString &xmlPath, BinTabDsr *dsr);
    [[nodiscard]] bool binFileFromXmlFile(const QString &binPath, const QString &xmlPath, BinTabDsr *dsr);
    [[nodiscard]] bool tabDsrToXmlFile(BinTabDsr *dsr, const QString &name);

    // ---- Registry members used directly by other code ----
    QList<XmlObj *> *xmlObjs;
    QList<DefTag *> *defTags;
    QString errText;

    // Code-name lists; the code is the index (the order is a file format).
    QStringList typeNames;
    QStringList codecNames;
    QStringList ordNames;
    QStringList srcNames;
    QStringList buttonNames;

    QList<BinTabDsr *> *binTabDsrs;

private:
    [[nodiscard]] bool checkLayout(BinTabDsr *dsr, const QString &noDsrText);
    [[nodiscard]] bool writeXmlCopy(const QString &binName, const QString &xmlPath);
    [[nodiscard]] bool readXmlCopy(const QString &binName, const QString &xmlPath, const QString &shownName,
                     bool onlyIfChanged, bool lenient, bool lookUpFields);

    void addTag(const QString &name, int kind, const QString &key, const QStringList &attrs,
                const QString &subTag);
    DefName *builtinName(const QString &name) const;
    void setErrFile(const QString &path);
    [[nodiscard]] bool parseDocText(const QString &document, QDomDocument *doc);
    [[nodiscard]] int xmlRootParser(const QDomDocument &doc);
    [[nodiscard]] int xmlDocObj(const QDomElement &element);
    [[nodiscard]] int registerDocObj(void *parsed, int kind);
    XmlObj *findPict(const QString &prefix, int kind, int *position);
    XmlObj *parseOfKind(const QDomElement &element, const QString &noTag, int kind);
    void fillEnumItems(QList<RelItem> *rel, BinFldDsr *fld, int *counter, bool *withNums);
    [[nodiscard]] int parseChildNode(DefTag *tag, const QDomElement &child, QList<QString> &seen);
    QString expandIncludes(const QString &dir, const QString &text, QStringList *chain, int depth,
                           bool *changed);
    void includeError(const QString &text);

    QList<DefName *> builtinNames;

    // Parse state.
    int curKind = 0;
    XmlObj *curObj = nullptr;          // the registered-kind object being filled
    QList<RelItem> *curRel = nullptr;  // its item list (kinds 1, 2, 4, 10)
    QStringList *curList = nullptr;    // its value list (kind 3)
    void *lastParsed = nullptr;        // the object the last xmlTagParser built
    int lastParsedKind = 0;
    QString riName;
    QString riValue;
    QString errFile;
    QString srcFile;
    QString docText;
    bool inclTooLong = false;  // the expanded text of the file passed its cap
    DescrPreload *preload = nullptr;
};

// The program's description registry, created at start-up.
extern TabDsr *tabDsr;

#endif
