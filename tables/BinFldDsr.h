#ifndef Z7_TABLES_BINFLDDSR_H
#define Z7_TABLES_BINFLDDSR_H

#include <QList>
#include <QString>
#include <QStringList>

// One field of a compiled table layout.
// Copies share enumTexts and enumNums; neither is freed with a field.
class BinFldDsr
{
public:
    // Field type codes; the code is the index in TabDsr::typeNames
    // (code 30 has no name and is never produced by a description).
    enum Type {
        UNDEF = 0, TEXT = 1, DIGIT = 2, INTEGER = 3, SUMMA = 4, KOLICH = 5,
        DATE = 6, TIME = 7, BCD = 8, TOVAR = 9, SKIP = 10, PROCENT = 11,
        BCDR0 = 12, BCDLF = 13, DATETIME = 14, TIMEHM = 15, CELKOLICH = 16,
        ENUM = 17, TEXTLFF = 18, DIGITLFF = 19, KOEFOPL = 20, TEXTLZ = 21,
        DIGITLZ = 22, BIGSUMMA = 23, DNINEDELI = 24, CHISLAMESJACA = 25,
        TEXTNL = 26, DATETIMEHM = 27, PROG = 28, DATEYYYY = 29, DATEDOT = 30
    };
    // Code pages of text fields (index in TabDsr::codecNames).
    enum Codec { CODEC_UNDEF = 0, WIN1251 = 1, IBM866 = 2, UTF8 = 3, KOI8R = 4 };
    // Byte orders (index in TabDsr::ordNames); only BIGENDIAN is big-endian.
    enum Ord { ORD_UNDEF = 0, BIGENDIAN = 1, LITTLEENDIAN = 2 };
    // Input sources (index in TabDsr::srcNames).
    enum Src { SRC_UNDEF = 0, MAGNKARTA = 1, SCANER = 2, KLAVIATURA = 3 };
    // Input buttons (index in TabDsr::buttonNames).
    enum Button { BTN_COMBO = 0, BTN_CHECK = 1, BTN_ENUM = 2, BTN_PROG = 3 };

    BinFldDsr() = default;
    BinFldDsr(const BinFldDsr &) = default;
    BinFldDsr &operator=(const BinFldDsr &) = default;

    QString name;
    int type = 0;
    int offset = 0;
    int len = 0;
    int codec = 0;
    int ord = 0;
    int lmin = 0;
    int lmax = 0;
    QString dflt;
    QStringList *enumTexts = nullptr;
    QList<int> *enumNums = nullptr;
    int button = 0;
    bool ro = false;
    QString dn;
    int src = 0;
    QString inpmask;
    bool vis = true;
    QString dop;
    // A secret (a key, a password): the table editors never show its value.
    bool secret = false;
};

#endif
