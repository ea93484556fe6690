#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the product's name and the installed version the registry names.
class frmVersion : public QDialog {
    Q_OBJECT
public:
    explicit frmVersion(QWidget* parent = nullptr);

private:
    QLabel* lblVYXVersion;
    QPushButton* cmdOk;
};
