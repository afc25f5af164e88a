#ifndef Z7_DEVICES_FRSIMULTAPE_H
#define Z7_DEVICES_FRSIMULTAPE_H

#include <QString>
#include <QStringList>

// The receipt tape of the printer simulators as a register sees it: the
// printed lines and the paper counter the tester edits. The window floor
// implements it (ChekTapeWin) and installs its makers into FrSimul and
// FrSimul2.
class FrSimulTape
{
public:
    virtual ~FrSimulTape() = default;

    // The paper counter every simulator uses. The field is the authority:
    // the lines left as it shows them, text that is not a whole number
    // counting as none.
    int paperLeft() const;
    // Uses lines of paper: 0 and the field shows what is left; 14 (no
    // paper) when none is left or the field holds no number. *left gets
    // the lines left.
    [[nodiscard]] int usePaper(int lines, int *left);
    // A printed line on the tape, its blanks kept; a bold line large.
    void appendPrinted(const QString &line, bool bold);
    // A line (rich text or plain) for the tape: on it at once, or, while a
    // batch is open, when the outermost batch closes.
    void putLine(const QString &line);

    // The lines of a document go on the tape together: a register opens a
    // batch around each document it prints, and the tape lays itself out
    // once for the whole document. The tape shows the document whole when
    // the call that printed it returns (the batch closed); nothing reads the
    // tape in between.
    class Batch
    {
    public:
        explicit Batch(FrSimulTape *tape);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        FrSimulTape *tape;
    };

    virtual void setTitle(const QString &title) = 0;
    // The paper field's text and its new value.
    virtual QString paperText() const = 0;
    virtual void setPaperText(const QString &text) = 0;
    // One printed line (rich text for a bold line) appended to the tape.
    virtual void appendLine(const QString &line) = 0;
    // Lines appended in their order; one by one unless the tape does better.
    virtual void appendLines(const QStringList &lines);
    virtual void showTape() = 0;
    // Removes the tape (later, from the event loop).
    virtual void dispose() = 0;

private:
    int batches = 0;
    QStringList held;
};

#endif
