#ifndef Z7_EXCHANGE_DUSDARIZAD_H
#define Z7_EXCHANGE_DUSDARIZAD_H

#include "journal/ParaZI.h"

#include <QObject>
#include <QPair>
#include <QString>

class JrnCurCh;

// The link to the Darizad cloud back office. Only what the desk calls after
// a receipt is here so far.
class DusDarizad : public QObject
{
    Q_OBJECT
public:
    explicit DusDarizad(QObject *parent = nullptr);

    // Hands a closed receipt to the back office and sends the waiting ones:
    // the code (0 done) and the text the desk shows.
    virtual QPair<int, QString> putchek(JrnCurCh *chek, QObject *window);

    // The link's part of the shift close: it only logs; 0.
    virtual int smenRpt(ParaZI shift);
    QString getLastMsg() const { return lastMsg; }

private:
    QString lastMsg;
};

// The Darizad link; null when it is not the configured back office.
extern DusDarizad *pdusdarizad;

#endif
