// The goods search of the desk: the search window over the goods file; the
// goods chosen there is sold by the program key "SEARCH".

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/StatusNames.h"
#include "directories/SpravTov.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "ui/KasWin.h"
#include "ui/PoiskFileDlg.h"
#include "ui/WidGeometry.h"

QString Tellor::poiskTitle() const
{
    if (chekStat == 1)
        return chekTypeToStr(chekTip) + QStringLiteral(" товара");
    return flVzv ? QStringLiteral("Возврат продажи товара") : QStringLiteral("Продажа товара");
}

int Tellor::poiskStartCol() const
{
    if (!spravtov || !spravtov->tovDsr || !spravtov->tovDsr->flds || !spravtov->nameFld)
        return -1;
    return spravtov->tovDsr->flds->indexOf(spravtov->nameFld);
}

int Tellor::koPoiskTov()
{
    const QString title = QStringLiteral("Поиск товара.");
    // The goods file with its layout in the table cache (known there
    // already unless the directory was just replaced).
    if (spravtov && fileKesh && spravtov->tovDsr
        && (fileKesh->setFileAttrIfNew(spravtov->tovFn, spravtov->tovDsr, false, false) < 0
            || fileKesh->setFileDsr(spravtov->tovFn, spravtov->tovDsr) < 0)) {
        outError(1, title, QStringLiteral("Справочник товаров не открыт."));
        return 1;
    }
    if (!spravtov || !fileKesh || fileKesh->getRowsOfFile(spravtov->tovFn, false) <= 0) {
        outError(1, title, QStringLiteral("Справочник товаров пустой."));
        return 1;
    }
    if (!poiskDlgOk || !poiskDlg) {
        outError(1, title, QStringLiteral("Ошибки инициализации окна поиска."));
        return 1;
    }
    const int col = poiskStartCol();
    const QString caption = poiskTitle();
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koPoiskTov: %1 %2 %3").arg(spravtov->tovFn, caption).arg(col));

    const int savedRegim = kasRegim;
    kasRegim = 3;
    const int rez = poiskDlg->exec(spravtov->tovFn, caption, col, 0, QStringLiteral("название"));
    kasRegim = savedRegim;
    pwidScMc = kasWin;
    deskFocus();
    if (rez == 1)
        return koPoiskEnter();
    return 0;
}

int Tellor::koPoiskEnter()
{
    poiskTovRec = poiskDlg ? poiskDlg->getRec(-1) : QByteArray();
    if (spravtov) {
        const QString kod = spravtov->kodFromRecord(poiskTovRec).trimmed();
        if (spravtov->barcodeFld)
            SysLoad::logKlav(QStringLiteral("ПОИСК: ТОВАР ШК=<%1> КОД=<%2>")
                                 .arg(spravtov->barcodeFromRecord(poiskTovRec).trimmed(), kod));
        else
            SysLoad::logKlav(QStringLiteral("ПОИСК: ТОВАР КОД=<%1>").arg(kod));
    }
    if (osnKlav.widget)
        setWidVisible(osnKlav);
    pkHandle(InPsKey(QStringLiteral("SEARCH"), -1, InPsKey::Keyboard, QString()));
    osnKlavOtkr();
    return 0;
}
