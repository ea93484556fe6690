#pragma once

#include <QWidget>

class QLabel;

// The window shown while the console starts: a borderless picture in the middle of the screen. Any
// key closes it at once.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Image1;
};
