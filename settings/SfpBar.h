#ifndef Z7_SETTINGS_SFPBAR_H
#define Z7_SETTINGS_SFPBAR_H

// The settings of the catering quick-goods panel: its seven one-row tables
// under "Общепит/", the colour set that names their colour fields, and the
// key geometry that the panel's key builder (ui/SfpBarKbd) fills
// when it builds the keys.

#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;

// What the goods directory tells about grouping: whether goods records carry
// a department and a group field, and the files of both lists with their rows.
struct SfpGoodsGrouping
{
    bool otdFld = false;
    bool grpFld = false;
    QString otdFile;
    QString grpFile;
    int otdRows = 0;
    int grpRows = 0;
};

class SfpBar : public QObject
{
    Q_OBJECT
public:
    explicit SfpBar(QObject *parent = nullptr);

    [[nodiscard]] bool init();
    QString getRgb(const QString &file, const QString &field) const;
    // The same, with the colour of index dflt in place of "Неопределённый"
    // (index 0, black): a key left undefined stays readable.
    QString getRgbDflt(const QString &file, const QString &field, const QString &dflt) const;

    QString getReprOpt(const QString &fld) const { return repr(fnOpt, fld); }
    QString getReprOptNk(const QString &fld) const { return repr(fnOptNk, fld); }
    int getIntOptNk(const QString &fld) const { return intOf(fnOptNk, fld); }
    QString getReprGrpTov(const QString &fld) const { return repr(fnGrpTov, fld); }
    int getIntGrpTov(const QString &fld) const { return intOf(fnGrpTov, fld); }
    QString getReprKlavGrp(const QString &fld) const { return repr(fnKlavGrp, fld); }
    int getIntKlavGrp(const QString &fld) const { return intOf(fnKlavGrp, fld); }
    QString getReprKlavTov(const QString &fld) const { return repr(fnKlavTov, fld); }
    int getIntKlavTov(const QString &fld) const { return intOf(fnKlavTov, fld); }
    QString getReprKlavUprTov(const QString &fld) const { return repr(fnKlavUprTov, fld); }
    int getIntKlavUprTov(const QString &fld) const { return intOf(fnKlavUprTov, fld); }
    QString getReprKlavUprGrp(const QString &fld) const { return repr(fnKlavUprGrp, fld); }
    int getIntKlavUprGrp(const QString &fld) const { return intOf(fnKlavUprGrp, fld); }

    int cntKlavGrp() const { return grpRows * grpCols; }
    int cntKlavTov() const { return tovRows * tovCols; }

    // True when the panel shows no group keys: the grouping setting over what
    // the goods directory has.
    bool getFlagPoNo() const;
    [[nodiscard]] static bool flagPoNo(const QString &grouping, const SfpGoodsGrouping &dir);
    // The goods directory's answer (nothing grouped without a directory).
    static SfpGoodsGrouping goodsGrouping();

    QStringList clrNames;
    QStringList clrRgb;
    int nkSimv = 0;
    int nkStrok = 0;
    int nkPerenos = 0;
    QString nkRazd;
    int tovListanie = 0;
    BinTabDsr *dsrOpt = nullptr;
    QString fnOpt;
    BinTabDsr *dsrOptNk = nullptr;
    QString fnOptNk;
    BinTabDsr *dsrGrpTov = nullptr;
    QString fnGrpTov;
    int grpRows = 0, grpCols = 0, grpRowH = 0, grpFontSize = 0, grpKeyW = 0;
    BinTabDsr *dsrKlavGrp = nullptr;
    QString fnKlavGrp;
    int tovRows = 0, tovCols = 0, tovFontSize = 0, tovKeyW = 0, tovKeyH = 0, tovTop = 0;
    BinTabDsr *dsrKlavTov = nullptr;
    QString fnKlavTov;
    int uprTovRowH = 0, uprTovFontSize = 0, uprTovKeyW = 0;
    int uprGrpRowH = 0, uprGrpFontSize = 0, uprGrpKeyW = 0;
    BinTabDsr *dsrKlavUprTov = nullptr;
    BinTabDsr *dsrKlavUprGrp = nullptr;
    QString fnKlavUprTov;
    QString fnKlavUprGrp;

private:
    QString repr(const QString &file, const QString &fld) const;
    int intOf(const QString &file, const QString &fld) const;
    void setColourItems(BinTabDsr *dsr, const QStringList &fields);
};

extern SfpBar *sfpbar;

#endif
