#ifndef Z7_UI_MEASUREDHEADER_H
#define Z7_UI_MEASUREDHEADER_H

// A header that keeps what it measured of its labels (RowNumberHeader,
// TitleHeader) and lets it go when the labels, the model, the font, the
// style or the direction change: forget() drops what the subclass keeps.

#include <QHeaderView>

class MeasuredHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit MeasuredHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

protected:
    bool event(QEvent *e) override;
    virtual void forget() const = 0;
};

#endif
