#ifndef PARMXML_H
#define PARMXML_H

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

// Result of an operation of the parameter store: code 0 done, 1 not done
// (a folder missing or not writable, no tables), 2 done with errors in single
// tables; the text is the store's messages of the operation.
struct TypeParmRez
{
    int code = 0;
    QString text;
};

// The parameter store: keeps the parameter tables of the work folder's "prm"
// in step with their readable XML copies in "prmxml". The copies are the
// master form: the tables are rebuilt from those that differ at every start,
// also after a change of a record layout.
class ParmXml : public QObject
{
    Q_OBJECT
public:
    ParmXml();

    // Logs one message (as an error when err is non-zero) and collects it,
    // after the waiting heading if there is one.
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return lastMsgText; }

    // Writing the copies.
    TypeParmRez parmListToXml(const QStringList &names);
    TypeParmRez parmToXml();
    TypeParmRez parmToXmlList(const QStringList &names, const QStringList &skip);
    TypeParmRez parmToXmlSave();
    TypeParmRez parmToXmlVihod(const QDateTime &refTime, bool byTime);

    // Loading the tables from the copies.
    TypeParmRez parmFromXmlIfNotEq();
    TypeParmRez parmFromListXmlIfNotEq(const QStringList &names, const QStringList &skip, bool asInfo,
                                       bool perTable);
    TypeParmRez parmFromErrListXmlIfNotEq(bool asInfo, bool perTable);
    void remFromErrListXml(const QString &path);
    TypeParmRez parmFromXml();
    TypeParmRez parmFromListXml(const QStringList &names, bool asInfo);
    [[nodiscard]] int testFrSlXmlErr(const QString &frPrefix, const QString &dopFrPrefix);

    // Update folders: the files of the work folder that differ from the
    // reference folder of the exchange folder go to the new-files folder.
    TypeParmRez parmtabObnov(const QString &refName, const QString &newName, const QString &delName);

    QStringList slErrXml;
    QStringList slSkipXml;
    QString lastMsgText;
    QString msgHead;

private:
    enum LoadMode { IfNotEq, Always };
    TypeParmRez fromList(const QStringList &names, const QStringList &skip, bool asInfo, bool perTable,
                         LoadMode mode);
    TypeParmRez saveChanged(const QDateTime &refTime, bool byTime, bool copyOlder);
    TypeParmRez toXmlList(const QStringList &names, const QStringList &skip, bool dropStale);
    void setDecimalPoint(bool onlyIfChanged, bool lenient);
    [[nodiscard]] bool replaceFromCopy(const QString &copyPath, const QString &target);
    QString dirinfoLine(const QString &fileName) const;
    QStringList copyNames() const;
    void startOperation();
    TypeParmRez failed(const QString &text);
    [[nodiscard]] bool startCopies(TypeParmRez *rez);
};

extern ParmXml *parmXml;

#endif // PARMXML_H
