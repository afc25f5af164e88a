#ifndef Z7_ADMIN_WIN_RPTVIEWERWIN_H
#define Z7_ADMIN_WIN_RPTVIEWERWIN_H

// The administrator reports' text viewer: a report file in the text viewer
// (PoiskTxt) with its Escape and Print handed to the report.

#include "admin/RptViewer.h"

#include <QObject>

class PoiskTxt;

class RptViewerWin : public QObject, public RptViewer
{
    Q_OBJECT
public:
    RptViewerWin(QWidget *parent, bool *ok);
    ~RptViewerWin() override;

    void error(const QString &text) override;
    QWidget *window() const override;
    void release() override;
    PoiskTxt *poisk() const { return m_poisk; }

    // Puts this viewer behind RptViewer::maker.
    static void install();

private:
    PoiskTxt *m_poisk = nullptr;
};

#endif
