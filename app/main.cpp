#include <QApplication>
#include <QTextStream>
#include <cstdio>

static QString versionBanner()
{
    return QStringLiteral("z7tellor %1 (Qt %2)").arg(QStringLiteral(Z7_VERSION), QString::fromLatin1(qVersion()));
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "-v" || a == "-version" || a == "--version") {
            std::printf("%s\n", versionBanner().toUtf8().constData());
            return 0;
        }
    }
    QApplication app(argc, argv);
    return 0;
}
