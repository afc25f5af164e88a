#ifndef Z7_MARKING_DOMNOM1_H
#define Z7_MARKING_DOMNOM1_H

#include <QObject>
#include <QString>
#include <QStringList>

// Client of the outside mark-check service: what the back-office FTP worker
// uses of it (its mark directory and shift report files).
class DomNom1 : public QObject
{
    Q_OBJECT
public:
    explicit DomNom1(QObject *parent = nullptr);

    // "mrkchk" + desk number + ".txt" / ".err"
    virtual QString getMrkServName() const;
    virtual QString getMrkServErrName() const;
    // Reads the mark directory file; its errors go to localErr.
    virtual bool getMrkSpravLoc(const QString &local, const QString &localErr);
    // Name patterns and (extension, sent-mark extension) of the shift reports.
    virtual QStringList getVigrFiltrs() const;
    virtual QStringList getVigrExt() const;
};

// Null when the outside mark-check service is not configured.
extern DomNom1 *pdomnom1;

#endif
