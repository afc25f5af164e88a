#ifndef Z7_PLATFORM_WINDOWS_MSPOS_FRMSPOSCP6_H
#define Z7_PLATFORM_WINDOWS_MSPOS_FRMSPOSCP6_H

// The receipt printer of an MSPOS terminal ("MSPOS ЧП") under the software
// fiscal register. An outside print service of the terminal prints what the
// till leaves in a shared folder: each document is assembled line by line in
// "tmpchek.txt" (Windows-1251, CR LF), handed over by renaming it to the
// command file "curchek.txt", and answered by the service in "rezchek.txt"
// (UTF-8; its first field "0" done, "77" not connected, anything else a
// failure). The service confirms the link with "lnkcomb.txt". The exchange is
// live only in the installation's work mode "ПРИНТЧЕК", whose "IP адрес"
// entry names the folder; in every other mode the files stay in the work
// folder's "dat" and every document counts as done.
//
// Codes: 15 a line could not be written, 33 the document file could not be
// opened, 65 the service's failure (or a start-up failure, or a file of an
// earlier document or link test that cannot be removed, or a document or
// link test the folder does not let be handed over; the text in m_lasterr),
// 66 no answer in time, 73 no link after three restart passes, 77 the
// service is not connected, 78 "Доп.параметры" could not be written.

#include "devices/FrSimPrn.h"

class FrMsPosCP6 : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrMsPosCP6(QObject *parent = nullptr);

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override { return 0; }
    [[nodiscard]] int stopAvtoriz() override { return 0; }
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    [[nodiscard]] int openChek(int type, int sno) override;
    [[nodiscard]] int openNfcChek(int type) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int tabToFile(QString tab) override;
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;
    [[nodiscard]] int specOper(QString name, QString *rez) override;

    // ---- The exchange with the print service (FrMsPosCP6Obmen.cpp) ----
    // Starts a document's command file; 0, 65 when a file of the document
    // before stays, or 15 or 33 when it was not written.
    [[nodiscard]] int ocPrintStr(int dja, int kind);
    [[nodiscard]] int contDoc(const QString &line);
    [[nodiscard]] int contLnkTest(const QString &line);
    [[nodiscard]] int testAndrPrintError(int timeoutMs, const QString &tag);
    [[nodiscard]] int testSepLink();
    [[nodiscard]] int testRestart(int passes);
    [[nodiscard]] int testCombAndrPrintError(int timeoutMs, const QString &tag);
    [[nodiscard]] int testCombPrintChek();
    [[nodiscard]] int restartPrintChek();
    bool printMode() const { return liveMode; }

    // ---- Own operations ----
    [[nodiscard]] int printTehnObnulMs(int nom, const QString &name);
    void setZag();
    void setRekvLog();
    [[nodiscard]] int getAVSN();
    void logFr(const QString &text) const;

    QString printchekPath;       // the exchange folder, file names appended as they are
    bool folderReady = false;
    bool liveMode = false;       // the work mode "ПРИНТЧЕК"
    QString tmpFile, curFile, savFile, rezFile, lnkFile, combFile;
    BinTabDsr *dsrDopParm = nullptr;
    QString fnDopParm;
    QString verAndr;             // the print service's Android version; nothing fills it
    QString hdrText;             // the additional printer's header lines, "%" between them
    bool verbose = false;
    // The waits: a time-out is counted in checks of 500 ms, each check
    // pausing stepMs; a restart pass pauses restartMs the same way.
    int stepMs = 500;
    int restartMs = 4000;

private:
    int searchTmt() const { return frParam.searchTimeoutMs > 0 ? frParam.searchTimeoutMs : 3000; }
    int commandTmt() const { return frParam.commandTimeoutMs > 0 ? frParam.commandTimeoutMs : 10000; }
    void pause(int checks) const;
    // Removes a file left from an earlier document: 0 when it is gone, else
    // 65 with its name in m_lasterr.
    [[nodiscard]] int removeOld(const QString &file);
    [[nodiscard]] int appendLine(const QString &file, const QString &line);
    // Hands the document over to the service: the assembled one, copied to
    // savFile first, or (again) the saved copy, copied to tmpFile; then
    // tmpFile renamed to curFile. 0, or 65 with the file not written in
    // m_lasterr.
    [[nodiscard]] int handOver(bool again);
    // The separate link test; *handedOver false when the folder did not let
    // an earlier test's file be removed or its command be written or renamed
    // to curFile (then 65, the file in m_lasterr).
    [[nodiscard]] int sepLink(bool *handedOver);
};

#endif
