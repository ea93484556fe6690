#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;

namespace cubereports {

// "Work in progress": a small window without an owner that a report shows, without blocking, while it
// reads the server and writes its page. The report adds to the bar and sets the status text.
class frmProgress : public QWidget {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);

    // The window's load: the bar's range, and the window centred on the screen.
    void Form_Load();

    // Adds `nProgress` to the bar; the bar never passes its maximum of 100.
    void Progress(float nProgress);
    // The status text.
    void Status(const QString& sStatus);

    // The bar's value with its fraction (the bar itself shows whole steps).
    float value() const { return value_; }

private:
    QGroupBox* frStatus;
    QLabel* lblStatus;
    QProgressBar* prgBar;
    float value_ = 0;
};

} // namespace cubereports
