#ifndef Z7_ADMIN_REPORTS_H
#define Z7_ADMIN_REPORTS_H

// The report orchestration: the X and Z reports, the settlement state, the
// emergency closes and the extra reports the components offer by name.

#include "common/TypeErrText.h"

#include <QObject>
#include <QString>
#include <QStringList>

class JrnCurCh;
class QWidget;

class Reports : public QObject
{
    Q_OBJECT
public:
    explicit Reports(QObject *parent = nullptr);

    // Prepares the reports with the login window as parent: fills the item
    // list of "отчёт" of "Доп. компоненты/Отчёты администратора". False with
    // the text of getError on failure.
    virtual bool initAvtoriz(QWidget *parent);
    QString getError() const { return m_error; }

    virtual TypeErrText_ xReport(int kasNom, QWidget *parent);
    // The shift close; rcRptCont when it goes on and ends with snEndRpt.
    virtual TypeErrText_ zReport(int kasNom, QWidget *parent);
    virtual TypeErrText_ zDopReport(int kasNom, QWidget *parent);
    virtual TypeErrText_ zJrnReport(int kasNom, QWidget *parent);
    virtual TypeErrText_ sostRaschReport(int kasNom, QWidget *parent);
    // An extra report by name; 4 when no component knows the name. A report
    // may add its records to the receipt.
    virtual TypeErrText_ dopReport(const QString &name, int kasNom, JrnCurCh *chek, QWidget *parent);

    // The report names the administrator list may hold.
    QStringList admRptItems;

signals:
    void snEndRpt(TypeErrRpt rez);

protected:
    QString m_error;
};

extern Reports *reports;

#endif
