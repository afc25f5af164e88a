#ifndef Z7_EXCHANGE_DUSDARIZAD_H
#define Z7_EXCHANGE_DUSDARIZAD_H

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
};

// The Darizad link; null when it is not the configured back office.
extern DusDarizad *pdusdarizad;

#endif
