#include "tables/CsvImport.h"

#include "common/CodePages.h"
#include "common/FileUtils.h"
#include "common/SaveFileCommit.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <cstring>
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

    const int nFlds = layout->flds->size();
    const bool oneField = nFlds == 1;
    bool result = true;
    bool writeFailed = false;
    int lineNo = 0;
    int counter = 0;

    // Writes a converted record; false (after the protocol) when it is not
    // written whole.
    // The line's text and items are only made for the messages.
    auto put = [&](const auto &lineOf, const QByteArray &rec) {
        const int size = rec.size();
        if (size % 2)
            qDebug() << qPrintable(QStringLiteral("redukcTxtToBin %1 line pbasize:").arg(tag)) << lineNo << lineOf()
                     << lineOf().split(sep) << size;
        const qint64 written = size > 0 ? binFile.write(rec.constData(), size) : 0;
        if (written == size)
            return true;
        const QString line = lineOf();
        qDebug() << qPrintable(QStringLiteral("redukcTxtToBin %1 line write:").arg(tag)) << lineNo << line
                 << line.split(sep) << written;
        prot.line(line);
        prot.message(QObject::tr("Ошибка записи строка %1 в файл bin: ").arg(lineNo), binName);
        result = false;
        writeFailed = true;
        return false;
    };

    // One line by the general conversion of its items; false when the
    // import must stop.
    auto convertLine = [&](const QString &line) {
        QStringList items = line.split(sep);
        int err = -1;
        int errType = 0;
        std::unique_ptr<QByteArray> rec(
            TabDsr::strListToRec(layout, items, &err, true, &errType, true));

        // The failing field; an enumeration may be given by its item's
        // number: every such field is replaced, field after field, until the
        // line converts or a field fails that is not such a number.
        for (int tries = 0; err >= 0 && tries <= nFlds; ++tries) {
            BinFldDsr *fld = oneField ? layout->flds->at(0)
                                      : (err < nFlds ? layout->flds->at(err) : nullptr);
            if (!fld || fld->type != BinFldDsr::ENUM || err >= items.size())
                break;
            bool isNum = false;
            const int n = items.at(err).toInt(&isNum, 10);
            qDebug() << "redukcTxtToBin line err 1:" << n
                     << (fld->enumTexts ? *fld->enumTexts : QStringList());
            if (!isNum || !fld->enumTexts || n < 0 || n >= fld->enumTexts->size())
                break;
            items[err] = fld->enumTexts->at(n);
            qDebug() << "redukcTxtToBin new sl:" << items;
            err = -1;
            errType = 0;
            rec.reset(TabDsr::strListToRec(layout, items, &err, true, &errType, true));
        }

        if (err < 0)
            return put([&line]() { return line; }, rec ? *rec : QByteArray());

        prot.line(line);
        if (longMessages)
            prot.message(QObject::tr("Ошибка редукции строка %1, поле %2: %3")
                             .arg(lineNo)
                             .arg(err + 1)
                             .arg(err < items.size() ? items.at(err) : QString()));
        else
            prot.message(QObject::tr("Ошибка редукции поле %1: ").arg(err + 1));
        result = false;
        return true;
    };

    auto stopAsked = [&]() {
        if (++counter > 100) {
            // a cancellable import keeps the program answering
            if (goOn)
                QCoreApplication::processEvents();
            if (goOn && !*goOn)
                return true;
            counter = 0;
        }
        return false;
    };

    // The common case is converted from the bytes of the file: a layout of
    // several fields, a separator of one byte, an ASCII-based code page and
    // no byte-order mark (which the text stream would follow). Each item
    // goes straight into the record; a line with fewer items than fields or
    // with an item that does not convert is given to the general conversion,
    // which reports it.
    const QByteArray head = txtFile.peek(3);
    const bool bom = head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    const bool fromBytes = !oneField && sep.unicode() < 0x80 && codePage >= 1 && codePage <= 4 && !bom;
    bool readFailed = false;
    if (fromBytes) {
        QByteArray all;
        readFailed = !readWhole(&txtFile, &all);
        const char sepByte = char(sep.unicode());
        const char *p = all.constData();
        const char *end = p + all.size();
        QByteArray rec = layout->dfltRec;
        auto lineText = [&](const char *from, const char *to) {
            const QByteArray b = QByteArray::fromRawData(from, int(to - from));
            return codePage == CpUtf8 ? QString::fromUtf8(b) : toUnicode(codePage, b);
        };
        while (p < end) {
            const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            const char *next = eol ? eol + 1 : end;
            const char *lineEnd = eol ? (eol > p && eol[-1] == '\r' ? eol - 1 : eol) : end;
            if (stopAsked()) {
                result = false;
                break;
            }
            ++lineNo;
            std::memcpy(rec.data(), layout->dfltRec.constData(), size_t(layout->recLen));
            bool done = true;
            const char *item = p;
            for (int i = 0; i < nFlds && done; ++i) {
                if (!item) {
                    done = false;  // fewer items than fields
                    break;
                }
                const char *cut = static_cast<const char *>(std::memchr(item, sepByte, size_t(lineEnd - item)));
                const char *itemEnd = cut ? cut : lineEnd;
                // An empty item that does not convert keeps the default.
                if (!TabDsr::bytesToRec(item, int(itemEnd - item), codePage, &rec, layout->flds->at(i), true)
                    && itemEnd > item)
                    done = false;
                item = cut ? cut + 1 : nullptr;
            }
            const char *lineStart = p;
            const bool ok = done ? put([&]() { return lineText(lineStart, lineEnd); }, rec)
                                 : convertLine(lineText(p, lineEnd));
            if (!ok)
                break;
            p = next;
        }
    } else {
        TextStream in(&txtFile, codePage);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (stopAsked()) {
                result = false;
                break;
            }
            ++lineNo;
            if (!convertLine(line))
                break;
        }
    }

    // A text that failed to read midway gave a part of the table: the old
    // table stays, as after a failed write.
    readFailed = readFailed || textReadFailed(txtFile);
    if (readFailed) {
        prot.message(QObject::tr("Ошибка чтения файла txt: "), txtName);
        result = false;
    }
    txtFile.close();
    if (writeFailed || readFailed) {
        binFile.cancelWriting();
        binFile.commit();
    } else if (!commitWhole(binFile)) {
        prot.message(QObject::tr("Ошибка записи файла bin: "), binName);
        result = false;
    }
    errFile.close();
    return result;
}
