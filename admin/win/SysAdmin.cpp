#include "admin/win/SysAdmin.h"

#include "admin/win/RptListDlg.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "ui/WidGeometry.h"

const int rcSaExit = 0;
const int rcSaPerezap = 2;
const int rcSaPerezagr = 3;

SysAdmin::SysAdmin(QObject *parent)
    : QObject(parent)
{
}

SysAdmin::~SysAdmin()
{
    delete dlg;
}

RptListDlg *SysAdmin::menuWindow() const
{
    return dlg;
}

bool SysAdmin::init(QWidget *parent)
{
    SysLog::logText(tr("Инициализация системного администратора"));
    XmlTabDsr *top = tabDsr ? tabDsr->findXmlTabVal(SysAdm::prefix) : nullptr;
    if (!top) {
        SysLog::logNoTab(SysAdm::prefix);
        return false;
    }
    if (!top->flds || top->flds->isEmpty()) {
        SysLog::logErrT(tr("таблица <%1> пустая.").arg(SysAdm::prefix));
        return false;
    }
    parentWid = parent;
    bool ok = false;
    delete dlg;
    dlg = new RptListDlg(parent, &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!ok) {
        delete dlg;
        dlg = nullptr;
        return false;
    }
    SysLog::logText(tr("Инициализация системного администратора: без ошибок"));
    return true;
}

void SysAdmin::setMenu0()
{
    names.clear();
    attrs.clear();
    XmlTabDsr *top = tabDsr ? tabDsr->findXmlTabVal(SysAdm::prefix) : nullptr;
    if (!top || !top->flds)
        return;
    for (Fld *f : qAsConst(*top->flds)) {
        if (!f)
            continue;
        const SysAdmAttr a = SysAdm::getAttrs(f->rel);
        // Items that only name files, and the device models' own menus,
        // are not listed.
        if (a.id.isEmpty() || a.ty == QLatin1String("SERV") || a.ty == QLatin1String("FID"))
            continue;
        names << f->n;
        attrs << a;
    }
}

void SysAdmin::otkr(int nom)
{
    SysLog::logText(QStringLiteral("Сисадмин %1 %2").arg(nom).arg(spravkas ? spravkas->getFio(nom) : QString()));
    userNom = nom;
    setMenu0();
    int row = 0;
    int code = 0;
    QString text;
    for (;;) {
        const int vib = dlg ? dlg->exec(tr("Системный администратор"), names, row, false, code, text) : -1;
        if (dlg)
            dlg->hide();
        code = 0;
        text.clear();
        if (vib < 0 || vib >= names.size())
            break;
        row = vib;
        SysLog::logText(QStringLiteral("SysAdmin::otkr: %1").arg(names.at(vib)));
        if (attrs.at(vib).ty == QLatin1String("ZAG"))
            continue;
        code = 1;
        text = tr("Пункт <%1> не реализован.").arg(names.at(vib));
        SysLog::logErrT(text);
    }
    // Nothing is changed from this menu yet, so nothing asks for a restart.
    emit snSysAdmZakr(rcSaExit);
}
