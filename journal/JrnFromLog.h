#ifndef Z7_JOURNAL_JRNFROMLOG_H
#define Z7_JOURNAL_JRNFROMLOG_H

// A report source with the operations of the discount systems' report lists
// and no reports of its own: the shift report orchestration asks it like
// the others and gets nothing to add.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class JrnFromLog : public QObject
{
    Q_OBJECT
public:
    explicit JrnFromLog(QObject *parent = nullptr) : QObject(parent) {}

    // Prepares the source after the sign-in; true.
    [[nodiscard]] virtual bool init() { return true; }
    QString getLastMsg() const { return QString(); }
    virtual void getReports(QStringList *list) { Q_UNUSED(list); }
    [[nodiscard]] virtual int execReport(const QString &name, QWidget *parent)
    {
        Q_UNUSED(name);
        Q_UNUSED(parent);
        return 4;
    }
};

extern JrnFromLog *pjrnfromlog;

#endif
