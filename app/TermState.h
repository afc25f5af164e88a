#ifndef TERMSTATE_H
#define TERMSTATE_H

#include <QDateTime>
#include <QObject>
#include <QString>

class QFont;
class QLabel;
class QWidget;

// The status line: date, version, address, cash-desk number, keyboard
// layout, mains and battery, and a clock with a blinking colon. It finds its
// labels by object name inside a widget and keeps them current.
class TermState : public QObject
{
    Q_OBJECT
public:
    TermState();

    // Finds and prepares the labels of the widget. With colours given, every
    // label gets "color: text; background: background" (the battery label
    // always the dark-on-light scheme); with a font, every label the font.
    void init(QWidget *wid, const QString &textColour, const QString &background, QFont *font);
    // Clock, combined line and keyboard layout; called once a second.
    void update();
    // Re-reads the date and time from the system clock at once.
    void reset();
    void setVer(const QString &text);
    void setNet(const QString &text);
    void setKKM();
    // The y position of the widget's label "Date"; 0 without one.
    [[nodiscard]] static int testStatLine(QWidget *wid);
    void geom();
    void geom1();
    void geomTime();

public slots:
    void setAccDc();

private:
    QString dateFormat;
    bool flColon = true;
    bool flDateTime = false;
    bool flDateVerNetKKM = false;
    bool flTime = false;
    QString dateVerNetKKM;
    QLabel *lblDateVerNetKKM = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblTimeH = nullptr;
    QLabel *lblTimeB = nullptr;
    QLabel *lblTimeM = nullptr;
    bool flAccDc = false;
    bool flKlavReg = false;
    QLabel *lblDc = nullptr;
    QLabel *lblAcCap = nullptr;
    QLabel *lblKlavReg = nullptr;
    bool flVerNetEgais = false;
    QLabel *lblVerSta = nullptr;
    QLabel *lblNet = nullptr;
    QLabel *lblEgais = nullptr;
    bool flFtpInf = false;
    QLabel *lblFtpInf = nullptr;
    bool flKKM = false;
    QLabel *lblKKM = nullptr;
    int widWidth = 0;
};

// The date and time shown by every status line.
extern QDateTime stateDateTime;

#endif
