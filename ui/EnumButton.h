#ifndef Z7_UI_ENUMBUTTON_H
#define Z7_UI_ENUMBUTTON_H

#include <QPushButton>
#include <QStringList>

// A button that steps through a short list of values on every click.
// Enter and Return go on to the widget it was created under.
class EnumButton : public QPushButton
{
    Q_OBJECT
public:
    explicit EnumButton(QWidget *parent = nullptr);

    void addItems(const QStringList &items);
    void setCurrentIndex(int index);
    // Shows a value read from a record: the item at index, or no item (index -1,
    // no text) when the list has none there, as a combo box does, so a commit
    // does not take the item shown before.
    void showStored(int index);
    int currentIndex() const { return index; }

signals:
    void currentIndexChanged(const QString &value);

public slots:
    void click();

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    int count = 0;
    int index = 0;
    QStringList items;
    QWidget *target;
};

#endif
