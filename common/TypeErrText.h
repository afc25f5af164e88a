#ifndef Z7_COMMON_TYPEERRTEXT_H
#define Z7_COMMON_TYPEERRTEXT_H

#include <QString>

// An error or a message for a dialog's error line: code 0 shows the text in
// the message colours, any other code in the error colours; an empty text
// shows nothing.
struct TypeErrText_
{
    int err = 0;
    QString text;
};

#endif
