#include "admin/win/VneshChek.h"

VneshChek *vneshchek = nullptr;

bool VneshChek::dopChek(JrnCurCh *jcc, QWidget *parent)
{
    Q_UNUSED(jcc)
    Q_UNUSED(parent)
    lastMsg.clear();
    return true;
}
