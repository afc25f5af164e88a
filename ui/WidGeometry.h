#ifndef Z7_UI_WIDGEOMETRY_H
#define Z7_UI_WIDGEOMETRY_H

// Geometry of built windows: scale factors of a description, scaling of
// windows and key blocks, fitting of fonts, text measures, moves, and showing
// or hiding window parts. Scaled values are truncated toward zero.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "ui/Widget.h"

class QFont;
class QLabel;
class QPushButton;
class QLineEdit;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// Factors of the description's "масштаб" (W0,H0,W,H; "*,*" = the screen).
[[nodiscard]] bool getResizeKoef(const QString &name, float *kx, float *ky, int *w0 = nullptr, int *h0 = nullptr);
// The same against the second display.
[[nodiscard]] bool getResizeKoef2(const QString &name, float *kx, float *ky, int *w0 = nullptr, int *h0 = nullptr);

void resizeAllWidgetInWidK(Widget *wid, float kx, float ky, const QString &mode, bool resizeSelf);
void resizeKbdWidK(Widget *wid, float kx, float ky, const QString &mode);
void resizeKbdWid(Widget *wid, int width, int height);
void resizeLabelK(QLabel *label, float kx, float ky, const QString &mode);
void resizeLineEditK(QLineEdit *le, float kx, float ky, const QString &mode);
void resizeTextEditK(QTextEdit *te, float kx, float ky, const QString &mode);
void resizeWH(QWidget *w, float kx, float ky);
void resizeOnWid(QWidget *w, const Widget &wid);
// Fills the parent below its information line ("VarInf").
void resizeWidgetOnParentVI(QWidget *w, QWidget *parent);
// The height of the parent's information line, 0 without one: the top of
// what resizeWidgetOnParentVI places.
[[nodiscard]] int varInfHeight(const QWidget *parent);

// Fit the widget's font to the texts; the size chosen is the widget's font.
void setWidgetPointSizePoStr(QWidget *w, const QString &text1, const QString &text2, bool onlyShrink);
void setWidgetPointSizePoText(QWidget *w, const QString &text, int minSize);
[[nodiscard]] int getWidgetPointSizeRowChars(QWidget *w);
// Shows the text in the label whole: a text wider than the label (less the
// gap kept free at its right; of several lines, the widest) takes a smaller
// font, down to 6 points; a shorter one gets the label's own size back.
void setFittedText(QLabel *lb, const QString &text, int gap = 0);
// The largest font, from the one given down by whole points to the smallest
// size given, in which each of the lines is at most room wide (the smallest
// size where none is). A font sized in pixels goes down by whole pixels to
// smallestPixels; with 0 it is kept as it is.
[[nodiscard]] QFont fontToFit(QFont from, const QStringList &lines, int room, int smallestPoints,
                              int smallestPixels = 0);
// A key whose caption stands taller than the key takes a smaller font, a
// point at a time down to 6 points, until its lines stand within the key's
// height: a caption fitted to the key's width alone grows past the top and
// bottom of a key lower than it is wide.
void fitCaptionToHeight(QPushButton *pb);
void setWidgetPointSize(QWidget *w, int size);
// Gives the point size to the window's plain push buttons (not to the keys
// of on-screen key blocks, whose captions are fitted to their keys).
void setFontButtonInWid(Widget *wid, int size);

[[nodiscard]] int strInPixel(const QString &text, const QFont &font);
[[nodiscard]] int maxInPixel(QStringList *list, const QFont &font);
[[nodiscard]] int maxLen(QStringList *list);
[[nodiscard]] int lenInPixel(int n, const QFont &font);
[[nodiscard]] int lenNumInPixel(int n, const QFont &font);
[[nodiscard]] int hInPixel(const QFont &font);

void moveIncr(int dx, QWidget *w);
void moveLeft(int x, QWidget *w);
void moveRight(int x, QWidget *w);
void moveTop(int y, QWidget *w);
void moveBottom(int y, QWidget *w);
void moveUp(int dy, QWidget *w);
void moveDn(int dy, QWidget *w);

void setWidVisible(const Widget &wid);
void setWidHidden(const Widget &wid);
[[nodiscard]] bool isWidVisible(const Widget &wid);
[[nodiscard]] int yWid(const Widget &wid);

// Puts a captioned widget on the form: on the caption's line when both fit
// the row, else below it; answers the lines taken (1 or 2; 0 without a caption).
[[nodiscard]] int saSetWidget(QVBoxLayout *layout, QLabel *caption, QWidget *w, int rowWidth, int spacing);
// Puts a widget alone on a line of the form (a hidden focus stop).
void saSetWidgetAlone(QVBoxLayout *layout, QWidget *w);
[[nodiscard]] bool testWidget(QList<QWidget *> *list, int *index);
QList<int> testWidgets(QList<QWidget *> *list);

[[nodiscard]] int getStdWidthForASA();
QString setNameVert(const QString &text);

#endif
