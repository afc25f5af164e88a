#include "tables/CsvImport.h"

#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <memory>

#include <unistd.h>

namespace {

// The protocol: every message is its text, the file name where there is one,
// and ".\r\n".
class Protocol
{
public:
    explicit Protocol(QIODevice *dev) : ts(dev, 3) {}
    void message(const QString &text, const QString &name = QString())
    {
        ts.writeText(text + name + QStringLiteral(".\r\n"));
        ts.flush();
    }
    void line(const QString &text)
    {
        ts.writeText(text + QStringLiteral("\r\n"));
        ts.flush();
    }

private:
    TextStream ts;
};

QString fieldsText(BinTabDsr *layout)
{
    return layout ? layout->name : QStringLiteral("null");
}

} // namespace

bool redukcTxtToBin(const QString &tag, BinTabDsr *layout, const QString &txtName,
                    const QString &binName, const QString &errName, int codePage, QChar sep,
                    bool *goOn, bool longMessages)
{
    qDebug() << "redukcTxtToBin:" << tag << txtName << binName << errName << fieldsText(layout);

    QFile errFile(errName);
    if (!errFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Protocol prot(&errFile);

    if (!layout || !layout->flds || layout->flds->isEmpty() || layout->recLen <= 0) {
        prot.message(QObject::tr("Нет описателя файла txt: "), txtName);
        return false;
    }
    QFile txtFile(txtName);
    if (!txtFile.exists()) {
        prot.message(QObject::tr("Нет файла txt: "), txtName);
        return false;
    }
    if (!txtFile.open(QIODevice::ReadOnly)) {
        prot.message(QObject::tr("Не открыт файл txt: "), txtName);
        return false;
    }
    // The table file is replaced as a whole when the import ends, so a write
    // that fails never leaves a half-written table behind.
    QSaveFile binFile(binName);
    binFile.setDirectWriteFallback(false);
    if (!binFile.open(QIODevice::WriteOnly)) {
        prot.message(QObject::tr("Не создан файл bin: "), binName);
        return false;
    }

    TextStream in(&txtFile, codePage);
    const int nFlds = layout->flds->size();
    const bool oneField = nFlds == 1;
    bool result = true;
    bool writeFailed = false;
    int lineNo = 0;
    int counter = 0;

    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (++counter > 100) {
            if (goOn && !*goOn) {
                result = false;
                break;
            }
            counter = 0;
        }
        QStringList items = line.split(sep);
        ++lineNo;

        int err = -1;
        int errType = 0;
        std::unique_ptr<QByteArray> rec(
            TabDsr::strListToRec(layout, items, &err, true, &errType, true));

        if (err >= 0) {
            // The failing field; an enumeration may be given by its item's
            // number (one such replacement per line).
            BinFldDsr *fld = oneField ? layout->flds->at(0)
                                      : (err < nFlds ? layout->flds->at(err) : nullptr);
            if (fld && fld->type == BinFldDsr::ENUM && err < items.size()) {
                bool isNum = false;
                const int n = items.at(err).toInt(&isNum, 10);
                qDebug() << "redukcTxtToBin line err 1:" << n
                         << (fld->enumTexts ? *fld->enumTexts : QStringList());
                if (isNum && fld->enumTexts && n >= 0 && n < fld->enumTexts->size()) {
                    items[err] = fld->enumTexts->at(n);
                    qDebug() << "redukcTxtToBin new sl:" << items;
                    err = -1;
                    errType = 0;
                    rec.reset(TabDsr::strListToRec(layout, items, &err, true, &errType, true));
                }
            }
        }

        const int size = rec ? rec->size() : 0;
        if (size % 2)
            qDebug() << qPrintable(QStringLiteral("redukcTxtToBin %1 line pbasize:").arg(tag)) << lineNo << line
                     << items << size;

        if (err < 0) {
            const qint64 put = size > 0 ? binFile.write(rec->constData(), size) : 0;
            if (put != size) {
                qDebug() << qPrintable(QStringLiteral("redukcTxtToBin %1 line write:").arg(tag)) << lineNo
                         << line << items << put;
                prot.line(line);
                prot.message(QObject::tr("Ошибка записи строка %1 в файл bin: ").arg(lineNo),
                             binName);
                result = false;
                writeFailed = true;
                break;
            }
            continue;
        }

        prot.line(line);
        if (longMessages)
            prot.message(QObject::tr("Ошибка редукции строка %1, поле %2: %3")
                             .arg(lineNo)
                             .arg(err + 1)
                             .arg(err < items.size() ? items.at(err) : QString()));
        else
            prot.message(QObject::tr("Ошибка редукции поле %1: ").arg(err + 1));
        result = false;
    }

    txtFile.close();
    if (writeFailed) {
        binFile.cancelWriting();
        binFile.commit();
    } else if (!binFile.flush() || ::fsync(binFile.handle()) != 0 || !binFile.commit()) {
        binFile.cancelWriting();
        binFile.commit();
        prot.message(QObject::tr("Ошибка записи файла bin: "), binName);
        result = false;
    }
    errFile.close();
    return result;
}
