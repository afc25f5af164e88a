#ifndef Z7_DEVICES_PRINTERS_FRESCPOSCP_H
#define Z7_DEVICES_PRINTERS_FRESCPOSCP_H

// The software fiscal register on an ESC/POS receipt printer ("ESC/POS ЧП")
// over a serial line or a network connection. The base keeps the registers,
// tables and templates; this driver sends the lines (GS ! size, the text in
// the configured code page, CR LF), cuts (ESC i, ESC m), drawer pulses
// (ESC p) and status requests (DLE EOT n).
//
// A line the printer did not take (a serial write that put out fewer bytes,
// a failed network send) answers 15 "Сбой принтера", so the software
// register keeps its registers as they were and offers to print again.
//
//     FrEscPosCP *fr = new FrEscPosCP;
//     int rc = fr->init(param);      // 0 ready; 33, 32, 52, 37 ...
//     fr->initDopPrn(prnParam);      // as an additional printer

#include "devices/FrSimPrn.h"
#include "devices/Rs232.h"

#include <QByteArray>

class Tcp;

class FrEscPosCP : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrEscPosCP(QObject *parent = nullptr);
    ~FrEscPosCP() override;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override { return 0; }
    [[nodiscard]] int stopAvtoriz() override { return 0; }
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    QString getErrText(int rc) override;
    [[nodiscard]] int printQRcode(QString text) override;
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;

    // The link: true when the serial port did not open; 0 or 32.
    [[nodiscard]] bool openPort(int speed);
    [[nodiscard]] int setTcpLink(const QString &ip, int port, int timeoutMs);
    // One byte from the printer, 0 to 255, or -1.
    [[nodiscard]] int rcvByte();
    // Sends the bytes: 0, or 15 when the printer did not take them all.
    [[nodiscard]] virtual int printBuf(const QByteArray &bytes);
    // The prefix, then the first n characters of the text (lineText) with
    // CR LF.
    [[nodiscard]] int printLL(const QByteArray &prefix, const QString &text, int n);
    // DLE EOT n and its answer byte: 0, 37 without an answer, or the send's
    // code.
    [[nodiscard]] int readstat(int n, int *out);
    // The printout after a reset of the software register.
    [[nodiscard]] int printTehnObnul(int nom, const QString &name);
    // The header of an additional printer ("%" between the lines) into the
    // header table.
    void setZag();
    void logFr(const QString &text) const;
    [[nodiscard]] int errToLog(int rc);

    // Kept for the desk's EGAIS and code-page tests; nothing calls them.
    [[nodiscard]] int egaisInit(int n);
    [[nodiscard]] int egaisTerm() { return 0; }
    [[nodiscard]] int readstat1(int n, int *out);
    [[nodiscard]] int testCodec(const QString &port, const QString &codecName);
    [[nodiscard]] int termTestCodec() { return 0; }

    // Byte sequences.
    static QByteArray normalPrefix() { return QByteArray("\x1d\x21\x00", 3); }
    static QByteArray boldPrefix() { return QByteArray("\x1d\x21\x11", 3); }
    // A text of a line in the code page. A control byte inside it would be
    // taken by the printer as the start of a command (a cut, a drawer pulse,
    // a change of the character size or a line feed of its own): each goes
    // as a blank.
    static QByteArray lineText(int cp, const QString &text);

    QString portName;
    int speed = 0;
    Rs232 rs;
    bool portOpen = false;
    int tcpLevel = 0;
    Tcp *tcp = nullptr;
    QString ipAddress;
    int ipPort = 0;
    int lastRc = 0;
    QString zagText;
    // The driver's status record (rc, errFlags, rcBak).
    FrTypeStat prnStat;
    // The log and trace name ("FrEscPosCP").
    QString logName = QStringLiteral("FrEscPosCP");

protected:
    // The paper check; the code of the state (0, 14 no paper, 37 ...).
    [[nodiscard]] virtual int paperCheck();
    // The bytes of a partial cut.
    virtual QByteArray partialCut() const { return QByteArray("\x1b\x6d", 2); }
    // Lines are held back while the last status found no paper.
    virtual bool holdsWithoutPaper() const { return true; }
    // Starts the software register (0 ready, 1 after a reset) and logs it.
    [[nodiscard]] int startBase(const TypeDopOborudFrParam &param);
    void logCodePage() const;
    // Fills the status record for a code (14 and 15 are warnings).
    FrTypeStat statFor(int rc);
    bool dbgMsg() const { return flDbg; }
    bool dbgDet() const { return frParam.msgLevel & 2; }
};

#endif
