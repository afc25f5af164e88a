// The acceptance act of a waybill: the act window and its send keys, the
// WayBillAct document built from the templates, its post to the transport
// module; the act positions window; the keys of the current list window.
#include "egais/EgaisPrihAlk.h"

#include "common/EscapeLookup.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

// Builds the acceptance act of a waybill and sends it, and serves the waybill list and act
// positions windows. slPrihTTN takes a key of the list, makes its row the current waybill and
// calls the operation, such as formAkt or prihAktPri. In the act window a key leads through
// prinAkt or otklAkt, which set aktKind, to otpravAkt, which has creAkt fill the templates through
// fillTemplate and then posts the result. The steps share the current waybill, aktKind and
// sMarkami, so these must be set before creAkt runs. Errors travel in lastMsgText or go straight
// to the act window through aktError.
QString EgaisPrihAlk::fillTemplate(const QString &text, const QList<Subst> &subst, bool *complete)
{
    // One pass over the text: what a value brings in is never taken for a
    // placeholder of a later pair.
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('%')) {
            // The longest placeholder that fits wins, so one that begins another cannot cut it
            // short: with pairs for "%act" and "%actdate", the text "%actdate" takes the second
            // whatever their order in the list.
            const Subst *best = nullptr;
            for (const Subst &s : subst)
                if (!s.plh.isEmpty() && text.midRef(i, s.plh.size()) == s.plh
                    && (!best || s.plh.size() > best->plh.size()))
                    best = &s;
            if (best) {
                // Values marked for escaping are plain text; the others are ready markup, which
                // escaping would turn into visible text.
                out += best->escape ? strToXml(best->value) : best->value;
                i += best->plh.size();
                continue;
            }
        }
        // Reached also by a percent sign that starts no known placeholder: it is copied as it
        // stands.
        out += text.at(i++);
    }
    if (complete) {
        *complete = true;
        // The search is in the template, not in the result, where the placeholders are already
        // gone. A missing one is logged and reported through complete, but the filled text is
        // still returned.
        for (const Subst &s : subst)
            if (!text.contains(s.plh)) {
                SysLog::logText(QStringLiteral("Нет шаблона %1").arg(s.plh));
                *complete = false;
            }
    }
    return out;
}

// The log gets the text in any case, the act window only while it is open.
void EgaisPrihAlk::aktError(const QString &text)
{
    SysLog::logErrT(text);
    if (aktWid)
        aktWid->error(1, text);
}

// Returns 0 once the act window has been shown, even if no act was sent; 1 means it did not open.
// withMarks is kept in sMarkami for creAkt, which runs later from a key of this window.
int EgaisPrihAlk::formAkt(int row, QWidget *parent, bool withMarks)
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::formAkt: %1 %2").arg(row).arg(withMarks));
    lastMsgText.clear();
    sMarkami = withMarks;
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (row < 0 || row >= n) {
        lastMsg(1, QStringLiteral("Нет акта."));
        return 1;
    }
    // Set before the window opens, because the key handlers take the waybill from here and not
    // from a parameter.
    pegaisglob->setCurTTN(row);
    const int marks = setKorMarki(row);
    if (sMarkami) {
        // The count matters only for an act with marks; without them a waybill that has none can
        // still be sent.
        if (marks <= 0) {
            lastMsg(1, QStringLiteral("Нет марок"));
            return 1;
        }
        posMarkiMode = true;
    }
    // Starts as a failure, so missing window services end in the error branch below.
    int rc = 1;
    aktWid = EgaisWinServices::services
                 ? EgaisWinServices::services->aktWindow(parent, &rc, QStringLiteral("Приём алкоголя/Форм.акта"), true,
                                                         aktiFn, [this](const QString &pk) { slFormAkt(pk); })
                 : nullptr;
    if (rc != 0 || !aktWid) {
        // The window's own message is read before the window is deleted.
        lastMsg(1, QStringLiteral("Ошибка окна формирования акта. %1").arg(aktWid ? aktWid->getLastMsg() : QString()));
        delete aktWid;
        aktWid = nullptr;
        return 1;
    }
    static_cast<void>(aktWid->exec()); // its keys act through the handler
    delete aktWid;
    aktWid = nullptr;
    return 0;
}

// The send operations report for themselves, so their results are dropped here. A key not known
// here leaves before the redraw.
void EgaisPrihAlk::slFormAkt(const QString &key)
{
    if (key == QLatin1String("PRINAKT")) {
        static_cast<void>(prinAkt()); // it tells the act window itself
    } else if (key == QLatin1String("OTKLAKT")) {
        static_cast<void>(otklAkt()); // it tells the act window itself
    } else if (key == QLatin1String("OCHISAKT")) {
        lastMsgText.clear();
        if (!ochisAkt())
            aktError(lastMsgText);
    } else {
        return;
    }
    // A handled key may have changed the state of the waybill, so the window shows it again.
    if (aktWid)
        aktWid->reOutSta();
}

// Chooses between full and partial acceptance by the waybill's own field: "нет" differences gives
// aktKind 1, "есть" gives 2, and another value stops the act. Returns what otpravAkt returns, or 0
// if the act was refused here.
int EgaisPrihAlk::prinAkt()
{
    const int row = pegaisglob->getCurTTN();
    const QString state = reprIn(aktiFn, row, QStringLiteral("состояние"));
    if (state == QStringLiteral("нет справки Б")) {
        aktError(QStringLiteral("Нет справки Б. ТТН %1.").arg(state));
        return 0;
    }
    // Only a waybill in the state "в работе" may go out, which keeps an act already sent from
    // being sent twice.
    if (state != QStringLiteral("в работе")) {
        aktError(QStringLiteral("Акт уже отправлен. ТТН %1.").arg(state));
        return 0;
    }
    const QString rash = reprIn(aktiFn, row, QStringLiteral("расх.с ТТН"));
    if (rash == QStringLiteral("нет")) {
        aktKind = 1;
        SysLog::logText(QStringLiteral("Принять"));
    } else if (rash == QStringLiteral("есть")) {
        aktKind = 2;
        SysLog::logText(QStringLiteral("Принять частично"));
    } else {
        aktError(QStringLiteral("Неизвестное значение поля <расх.с ТТН>."));
        return 0;
    }
    return otpravAkt();
}

// Passes the same state checks as prinAkt but does not look at the differences, since a rejection
// covers the whole waybill.
int EgaisPrihAlk::otklAkt()
{
    const QString state = reprIn(aktiFn, pegaisglob->getCurTTN(), QStringLiteral("состояние"));
    if (state == QStringLiteral("нет справки Б")) {
        aktError(QStringLiteral("Нет справки Б. ТТН %1.").arg(state));
        return 0;
    }
    if (state != QStringLiteral("в работе")) {
        aktError(QStringLiteral("Акт уже отправлен. ТТН %1.").arg(state));
        return 0;
    }
    aktKind = 0;
    return otpravAkt();
}

// Returns 1 when the module took the act, even if the state or the reply could not be saved
// afterwards, and 0 when it was not sent. aktKind must be set by the caller.
int EgaisPrihAlk::otpravAkt()
{
    lastMsgText.clear();
    const int row = pegaisglob->getCurTTN();
    if (reprIn(aktiFn, row, QStringLiteral("идент.ТТН")).isEmpty()) {
        aktError(QStringLiteral("Нет идентификатора ТТН. Отправка акта запрещена."));
        return 0;
    }
    // Fills posBezSpravB, which is then listed for the user: positions 1 and 3 give " 1, 3". The
    // check applies to a rejection too.
    if (!testAktSpravB()) {
        QString list;
        for (int i = 0; i < posBezSpravB.size(); ++i)
            list += (i ? QStringLiteral(",") : QString()) + QLatin1Char(' ') + posBezSpravB.at(i);
        aktError(QStringLiteral("Нет справки Б для товаров:%1. Отправка акта запрещена.").arg(list));
        return 0;
    }
    // An empty document means failure, with the reason in lastMsgText.
    const QByteArray doc = creAkt();
    if (doc.isEmpty()) {
        aktError(lastMsgText);
        return 0;
    }
    if (!pegaisadm) {
        aktError(QStringLiteral("Нет клиента ЕГАИС."));
        return 0;
    }
    const QString sub = pegaisglob->getSubDirForAkti(row);
    if (pegaisadm->postAkt(doc, sub + QStringLiteral("/akv.xml"))) {
        // The words follow aktKind: 1 accept, 2 accept in part, 0 reject.
        const char *kind = aktKind == 1 ? "принять" : aktKind == 2 ? "принять частично" : "отвергнуть";
        // The act is at the module: a state not kept is told, so that it is
        // not sent again.
        if (!setAktiFlds(row, {{QStringLiteral("тип акта"), QString::fromUtf8(kind)},
                               {QStringLiteral("состояние"), QStringLiteral("акт отправлен")}})) {
            aktError(QStringLiteral("Акт отправлен, но состояние ТТН не записано. %1").arg(lastMsgText));
            return 1;
        }
        // Without its reply file the module's tickets find no act: the
        // operator is told, the ticket's url stays in the error log.
        if (!pegaisadm->replyKept) {
            aktError(QStringLiteral("Акт отправлен, но ответ УТМ (квитанция %1) не записан. %2")
                         .arg(pegaisadm->kvitUrl, pegaisadm->getLastMsg()));
            return 1;
        }
        SysLog::logText(QStringLiteral("Акт отправлен"));
        if (aktWid)
            aktWid->error(0, QStringLiteral("Акт отправлен"));
        return 1;
    }
    SysLog::logErrT(QStringLiteral("EgaisPrihAlk::otpravAkt post err: %1").arg(pegaisadm->getLastMsg()));
    // Only the module's own refusal of this post marks the row; a post
    // that got no reply leaves it as it was.
    QString why = pegaisadm->getLastMsg();
    if (!pegaisadm->kvitErr.isEmpty()
        && !setAktiFlds(row, {{QStringLiteral("состояние"), QStringLiteral("ошибка при передаче")},
                              {QStringLiteral("комент.поставщика на Акт"), pegaisadm->kvitErr}}))
        why += QStringLiteral("\r\n") + lastMsgText;
    aktError(why);
    return 0;
}

// Returns the act as UTF-8, or an empty array with a message. Positions are listed for aktKind 2
// alone; for a full acceptance or a rejection %positions is replaced by nothing.
QByteArray EgaisPrihAlk::creAkt()
{
    const int row = pegaisglob->getCurTTN();
    const QString ver = pegaisglob->getProtVerTtn();
    SysLog::logText(QStringLiteral("EgaisPrihAlk::creAkt: %1 %2").arg(aktKind).arg(row));
    const QString sub = pegaisglob->getSubDirForAkti(row);
    QString positions;
    if (aktKind == 2) {
        curPrhFn = prhDir + sub + QStringLiteral("/prh.bin");
        EgaisGlob::regFile(curPrhFn, aktDsr);
        const int n = fileKesh->getRowsOfFile(curPrhFn, false);
        if (n == 0) {
            lastMsg(1, QStringLiteral("Пустая ТТН. Нет товаров"));
            return QByteArray();
        }
        const bool withMarkInfo = ver == QLatin1String("_v3") || ver == QLatin1String("_v4");
        for (int i = 0; i < n; ++i) {
            // Escaped here, because the finished positions go into the act without further
            // escaping.
            const QString p1 = strToXml(reprIn(curPrhFn, i, QStringLiteral("поз.по ТТН")));
            const QString p2 = strToXml(reprIn(curPrhFn, i, QStringLiteral("справка Б")));
            const QString p3 =
                strToXml(fileKesh->getReprFromFile(curPrhFn, i, QStringLiteral("факт.кол-во"), QStringLiteral(",,m"))
                             .trimmed());
            // Outside _v3 and _v4 the position template gets three values. In those two versions
            // it gets the marks as a fourth, and a position with no marks to name uses obrAktPosV2
            // instead.
            if (!withMarkInfo) {
                positions += obrAktPos.arg(p1, p2, p3);
                continue;
            }
            bool ok = false;
            const QString m = sMarkami ? getMarkiForAkt(i, &ok) : QString();
            positions += m.isEmpty() ? obrAktPosV2.arg(p1, p2, p3) : obrAktPos.arg(p1, p2, p3, m);
        }
    }
    // A partial acceptance is "Differences", except with an empty version, where it is "Accepted"
    // and the quantities in the positions carry the difference. So aktKind 2 gives "Differences"
    // with _v4.
    const QString isAccept = aktKind == 1   ? QStringLiteral("Accepted")
                             : aktKind == 0 ? QStringLiteral("Rejected")
                             : ver.isEmpty() ? QStringLiteral("Accepted")
                                             : QStringLiteral("Differences");
    // The last field asks for escaping. It is false for %positions and %transport, which bring
    // markup. %transport stays in the list for other versions with an empty value, so that the
    // placeholder itself disappears from the act.
    const QList<Subst> subst = {
        {QStringLiteral("%fsrar_id"), pegaisglob->fsrarId, true},
        {QStringLiteral("%wbregid"), reprIn(aktiFn, row, QStringLiteral("идент.ТТН")), true},
        {QStringLiteral("%actdate"), reprIn(aktiFn, row, QStringLiteral("дата Акта")), true},
        {QStringLiteral("%actnumber"), reprIn(aktiFn, row, QStringLiteral("номер Акта")), true},
        {QStringLiteral("%note"), reprIn(aktiFn, row, QStringLiteral("комент.Акта")), true},
        {QStringLiteral("%isaccept"), isAccept, true},
        {QStringLiteral("%positions"), positions, false},
        {QStringLiteral("%protver"), ver, true},
        {QStringLiteral("%transport"), ver == QLatin1String("_v4") ? obrAktTransport : QString(), false},
    };
    bool complete = true;
    const QString text = fillTemplate(obrAkt, subst, &complete);
    if (!complete)
        SysLog::logText(QStringLiteral("EgaisPrihAlk::creAkt: не все шаблоны заменены"));
    // The act goes only with its copy in the waybill's folder.
    if (!pegaisglob->stringToFile(sub + QStringLiteral("/akt.xml"), text)) {
        lastMsg(1, EgaisGlob::wrErrText(prhDir + sub + QStringLiteral("/akt.xml")));
        return QByteArray();
    }
    // A second copy of the latest act; unlike the first, its failure is logged and does not stop
    // the sending.
    if (!pegaisglob->stringToFile(QStringLiteral("lastakt.xml"), text))
        SysLog::logErrT(EgaisGlob::wrErrText(prhDir + QStringLiteral("lastakt.xml")));
    return text.toUtf8();
}

// Takes the marks that carry "-", that is, those not ticked in the check: of three marks with "+",
// "-" and "+" one goes into the act. An empty result makes creAkt choose the template without
// marks.
QString EgaisPrihAlk::getMarkiForAkt(int pos, bool *ok)
{
    lastMsgText.clear();
    const QStringList marks = getMarki(pegaisglob->getCurTTN(), pos, QStringLiteral("-"), ok);
    QString out;
    for (const QString &m : marks)
        if (!m.isEmpty())
            out += obrAktMarka.arg(strToXml(m));
    return out;
}

// Returns the marks whose "наличие" equals presence, in file order. setKorMarkiPos comes first, as
// its result is the row count for reading posMarkiFn. A position without marks gives an empty list
// and still sets ok to true.
QStringList EgaisPrihAlk::getMarki(int row, int pos, const QString &presence, bool *ok)
{
    lastMsgText.clear();
    const int n = setKorMarkiPos(row, pos);
    QStringList out;
    for (int r = 0; r < n; ++r)
        if (reprIn(posMarkiFn, r, QStringLiteral("наличие")) == presence)
            out << reprIn(posMarkiFn, r, QStringLiteral("марка"));
    SysLog::logText(QStringLiteral("EgaisPrihAlk::getMarki: %1 %2").arg(out.size()).arg(out.join(QLatin1Char(' '))));
    if (ok)
        *ok = true;
    return out;
}

// Runs one operation on the waybill in the row, then rebuilds the list and shows the outcome. rc
// and lastMsgText together decide whether a message appears.
void EgaisPrihAlk::slPrihTTN(const QString &key, int row)
{
    static const QStringList keys = {
        QStringLiteral("ROW"),       QStringLiteral("PRITTN"),    QStringLiteral("OTPRAKT"),
        QStringLiteral("MOVETOARH"), QStringLiteral("DOPINF"),    QStringLiteral("PEREMTOV"),
        QStringLiteral("OTPRMARKI"), QStringLiteral("UDALUTM"),   QStringLiteral("OTMTTN"),
        QStringLiteral("PROVMARKI"), QStringLiteral("UDALTAB")};
    // Done before the key is tested, so even a key not in the list makes this row the current
    // waybill.
    pegaisglob->setCurTTN(row);
    if (!keys.contains(key))
        return;
    // A cursor move only remembers the row and skips the rebuilding of the list below.
    if (key == QLatin1String("ROW")) {
        curAktRow = row;
        return;
    }
    QWidget *parent = aktiDlg && aktiDlg->widget() ? aktiDlg->widget() : parentWid;
    int rc = 0;
    if (key == QLatin1String("PRITTN")) {
        rc = prihAktPri(row, parent);
    } else if (key == QLatin1String("OTPRAKT") || key == QLatin1String("OTPRMARKI")) {
        rc = formAkt(row, parent, key == QLatin1String("OTPRMARKI"));
    } else if (key == QLatin1String("DOPINF")) {
        rc = prihDopInf(row, parent);
    } else if (key == QLatin1String("MOVETOARH")) {
        rc = moveToArh(row);
    } else if (key == QLatin1String("UDALUTM")) {
        rc = udalUtm(row);
    } else if (key == QLatin1String("UDALTAB")) {
        rc = udalTab(row);
    } else if (key == QLatin1String("PEREMTOV")) {
        rc = showOneAkt(row, true, parent);
    } else if (key == QLatin1String("OTMTTN")) {
        rc = otmTTN(row, parent);
    } else if (key == QLatin1String("PROVMARKI")) {
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Операция не реализована, используйте операцию 'ПРИЁМ ТОВАРА ПО ТТН'"));
        rc = 0;
    }
    aktiToAktiView(aktiFn);
    const int rows = fileKesh->getRowsOfFile(aktiFn, false);
    // An operation may have removed rows: with the cursor on 4 and 4 rows left it goes to 3, and
    // with an empty list to 0.
    if (curAktRow >= rows)
        curAktRow = rows > 0 ? rows - 1 : 0;
    if (!aktiDlg)
        return;
    aktiDlg->reOutTabWid(curAktRow);
    // The archive moves show their own message.
    if (rc == rcRptCont)
        return;
    // A message is shown even with rc 0, so an operation can inform the user without failing.
    if (rc != 0 || !lastMsgText.isEmpty())
        aktiDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Opens the positions of one waybill for counting and brings its differences up to date
// afterwards. Returns 1 with a message if the window could not be shown or the differences were
// not written.
int EgaisPrihAlk::prihAktPri(int row, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::prihAktPri: %1").arg(row));
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (row < 0 || row >= n) {
        lastMsg(1, QStringLiteral("Нет акта."));
        return 1;
    }
    pegaisglob->setCurTTN(row);
    const QString nom = reprIn(aktiFn, row, QStringLiteral("номер ТТН"));
    const QString dat = reprIn(aktiFn, row, QStringLiteral("дата ТТН"));
    curPrhFn = prhDir + pegaisglob->getSubDirForAkti(row) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const int recs = fileKesh->getRowsOfFile(curPrhFn, false);
    if (recs == 0) {
        lastMsg(1, QStringLiteral("Пустая ТТН. Нет товаров"));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisPrihAlk::prihAktPri: %1 %2").arg(curPrhFn).arg(recs));
    const int marks = setKorMarki(row);
    // The marks files of the positions are made before the window opens, since its keys work with
    // them.
    if (!creKorMarkiAllPos(row))
        return 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = aktDsr;
    setup.file = curPrhFn;
    setup.screen = QStringLiteral("Приём алкоголя/Акт приёма");
    setup.title = QStringLiteral("Накладная № %1 от %2. Марок всего %3").arg(nom, dat).arg(marks);
    int rc = 0;
    EgaisWinServices::Table *t =
        ws->table(parent, setup, [this](const QString &k, int r) { slPrihAktPri(k, r); }, nullptr, &rc);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::prihAktPri rc: %1").arg(rc));
    if (!t || rc != 0) {
        delete t;
        lastMsg(1, rc == 1   ? QStringLiteral("Ошибки открытия окна")
                   : rc == 2 ? QStringLiteral("Нет товаров")
                             : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    if (!t->hasLine(QStringLiteral("Vvod"))) {
        delete t;
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    // Stored only after the line check, so slPrihAktPri ignores keys until the window is complete.
    aktPozTable = t;
    t->setVvod(2, QStringLiteral(" Факт. кол-во"));
    // Reset just before browse, so that it tells of changes made in this window and not in an
    // earlier one.
    kolIzm = false;
    SysLog::logText(QStringLiteral("EgaisPrihAlk::prihAktPri exec:"));
    t->browse(0, 0, TypeErrText_(0, QString()));
    delete t;
    aktPozTable = nullptr;
    // prh.bin of this waybill: a check of marks in the window may have
    // pointed curPrhFn elsewhere.
    curPrhFn = prhDir + pegaisglob->getSubDirForAkti(row) + QStringLiteral("/prh.bin");
    pegaisglob->setCurTTN(row);
    // Without a changed quantity the waybill's differences are left as they were.
    if (kolIzm && !setRashTTN()) {
        if (aktiDlg)
            aktiDlg->errorErrText(TypeErrText_(1, lastMsgText));
        return 1;
    }
    if (aktiDlg)
        aktiDlg->focusTable();
    return 0;
}
