/*
 * Fills two global lists with the translated names of the receipt types, one long and one short.
 * Both are null until creChekTypeList has run, so it must come before any use of them.
 */
#include "app/ChekTypeList.h"

#include "app/SysLoad.h"

#include <QCoreApplication>

QStringList *peichektype = nullptr;
QStringList *peishortchektype = nullptr;

void SysLoad::creChekTypeList()
{
    logText(QStringLiteral("SysLoad::creChekTypeList peichektype:"));
    // Both arrays keep the same order, so one index names the same type in each: 2 is "ПРИХОД"
    // here and "ПРХ" below. A new type needs an entry at the same place in both.
    static const char *const longNames[] = {
        QT_TRANSLATE_NOOP("SysLoad", "ЗАКРЫТ"),       QT_TRANSLATE_NOOP("SysLoad", "ОТКРЫТ"),
        QT_TRANSLATE_NOOP("SysLoad", "ПРИХОД"),       QT_TRANSLATE_NOOP("SysLoad", "ВОЗВ.ПРИХОДА"),
        QT_TRANSLATE_NOOP("SysLoad", "РАСХОД"),       QT_TRANSLATE_NOOP("SysLoad", "ВОЗВ.РАСХОДА"),
        QT_TRANSLATE_NOOP("SysLoad", "НЕФИСКАЛЬНЫЙ"), QT_TRANSLATE_NOOP("SysLoad", "ВНЕСЕНИЕ"),
        QT_TRANSLATE_NOOP("SysLoad", "ВЫПЛАТА"),      QT_TRANSLATE_NOOP("SysLoad", "ДЕКЛАРАЦИЯ")};
    static const char *const shortNames[] = {
        QT_TRANSLATE_NOOP("SysLoad", "ЗАКР"), QT_TRANSLATE_NOOP("SysLoad", "ОТКР"), QT_TRANSLATE_NOOP("SysLoad", "ПРХ"),
        QT_TRANSLATE_NOOP("SysLoad", "ВПРХ"), QT_TRANSLATE_NOOP("SysLoad", "РСХ"),  QT_TRANSLATE_NOOP("SysLoad", "ВРСХ"),
        QT_TRANSLATE_NOOP("SysLoad", "НФК"),  QT_TRANSLATE_NOOP("SysLoad", "ВНС"),  QT_TRANSLATE_NOOP("SysLoad", "ВЫП"),
        QT_TRANSLATE_NOOP("SysLoad", "ДКЦ")};
    peichektype = new QStringList();
    peishortchektype = new QStringList();
    // The macro only marks the strings; the lookup happens here, so translators must be installed
    // beforehand.
    for (const char *name : longNames)
        peichektype->append(QCoreApplication::translate("SysLoad", name));
    for (const char *name : shortNames)
        peishortchektype->append(QCoreApplication::translate("SysLoad", name));
    logText(QStringLiteral("SysLoad::/creChekTypeList:"));
}
